# shellcheck shell=sh
# SPDX-License-Identifier: MIT
# Sourced by the tests of the checks that read a source tree (tests/layers):
# the check's path from the first argument, a scratch folder removed at the
# end, a count of failures and the files of a small tree made in it.
#
#   check      the check under test, as an absolute path
#   scratch    the scratch folder; the tree is $scratch/tree
set -u
check=$1
case $check in /*) ;; *) check=$(pwd)/$check ;; esac

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tolvek_m-tree-check.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

# file PATH LINE...: a file in the tree under $scratch/tree.
file() {
  path=$scratch/tree/$1
  shift
  mkdir -p "$(dirname "$path")"
  printf '%s\n' "$@" >"$path"
}

# finish WHAT: ends the test, failed when any check failed.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "$1"
}
