#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes the Debian orig tarball tolvek-m_VERSION.orig.tar.gz from a git
# checkout: the sources without debian/, under tolvek-m-VERSION/, the
# version being project()'s in CMakeLists.txt. By hand, for a sponsor's
# rebuild (docs/DEVELOPING.md, Packages):
#
#   sh tools/make-orig.sh [--worktree] [FOLDER]
#
# FOLDER (build/debian by default) receives the tarball; its path is the
# one line printed. Without --worktree the tarball holds HEAD, the same
# bytes on every machine (git archive dates the files by the commit, gzip
# -n keeps no name or time). With --worktree it holds the tree as git would
# commit it now: tracked and new files with their changes, nothing that
# .gitignore leaves out (so no build/); the package tier uses that.
set -eu
cd "$(dirname "$0")/.."
worktree=no
if [ "${1:-}" = --worktree ]; then
  worktree=yes
  shift
fi
out=${1:-build/debian}
[ $# -le 1 ] || {
  echo "usage: sh tools/make-orig.sh [--worktree] [FOLDER]" >&2
  exit 2
}
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
  echo "make-orig.sh: not a git checkout: the tarball is made with git archive" >&2
  exit 1
}
version=$(sed -n 's/^project(tolvek_m VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || {
  echo "make-orig.sh: no version in CMakeLists.txt's project()" >&2
  exit 1
}
if [ "$worktree" = yes ]; then
  # A scratch index, so that the user's own stays as it is.
  index=$(mktemp "${TMPDIR:-/tmp}/tolvek_m-index.XXXXXX")
  trap 'rm -f "$index"' EXIT
  cp "$(git rev-parse --git-path index)" "$index"
  GIT_INDEX_FILE=$index git add -A
  tree=$(GIT_INDEX_FILE=$index git write-tree)
else
  tree=HEAD
fi
mkdir -p "$out"
tarball=$out/tolvek-m_$version.orig.tar.gz
git archive --format=tar --prefix="tolvek-m-$version/" "$tree" -- . ':(exclude)debian' |
  gzip -9n >"$tarball"
echo "$tarball"
