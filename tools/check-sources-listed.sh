#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks that every C and C++ source file is named where it is built: the
# build lists its sources by name, so a file nobody named would never be
# compiled, and a test in it would never run. A file DIR/.../NAME.cpp (or .c)
# counts as named when a CMake file (CMakeLists.txt or *.cmake) directly in
# DIR or one of the folders above it, up to the top, spells its path from
# that folder, when a host's file (cmake/hosts/*.cmake) names it from src/
# or tests/, or when another file beside it (a test script that compiles
# it) names it.
#
#   tools/check-sources-listed.sh [FILE...]
#
# Without FILE, every C and C++ file git tracks (outside git: every one
# below this folder but build/), run from the top of the tree.
#
# Prints FILE: named in no CMake list, one line for each, and exits 1 when
# there is any.
set -u
if [ "$#" -eq 0 ]; then
  # The sources' names hold no blanks.
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # shellcheck disable=SC2046
    set -- $(git ls-files -- '*.cpp' '*.c')
  else
    # shellcheck disable=SC2046
    set -- $(find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.c' \) -print |
      sed 's|^\./||')
  fi
fi
missing=0
for file in "$@"; do
  named=no
  # Another file in its own folder that names it (a script building it).
  folder=$(dirname "$file")
  base=$(basename "$file")
  for other in "$folder"/*; do
    if [ "$other" != "$file" ] && [ -f "$other" ] && grep -qF "$base" "$other"; then
      case $other in
        *.cpp | *.c | *.h) ;;
        *) named=yes ;;
      esac
    fi
  done
  # A CMake file of its folder or one above it, with the path from there.
  relative=$base
  while [ "$named" = no ]; do
    for list in "$folder"/CMakeLists.txt "$folder"/*.cmake; do
      if [ -f "$list" ] && grep -Eq "(^|[/[:space:](])$relative([[:space:])]|$)" "$list"; then
        named=yes
      fi
    done
    [ "$folder" = . ] && break
    relative=$(basename "$folder")/$relative
    folder=$(dirname "$folder")
  done
  # A host's file (cmake/hosts/), which names the host's sources from src/
  # and its tests from tests/.
  if [ "$named" = no ]; then
    for top in src tests; do
      case $file in
        "$top"/*)
          fromTop=${file#"$top"/}
          for list in cmake/hosts/*.cmake; do
            if [ -f "$list" ] && grep -Eq "(^|[/[:space:](])$fromTop([[:space:])]|$)" "$list"; then
              named=yes
            fi
          done
          ;;
      esac
    done
  fi
  # The contract worlds: tests/system/contract.cmake takes the host's from
  # its file of cmake/hosts/ by the bare name.
  if [ "$named" = no ] && [ "$(dirname "$file")" = tests/system ]; then
    for list in cmake/hosts/*.cmake; do
      if [ -f "$list" ] && grep -Eq "(^|[[:space:]])$(basename "$file")([[:space:])]|$)" "$list"; then
        named=yes
      fi
    done
  fi
  if [ "$named" = no ]; then
    echo "$file: named in no CMake list"
    missing=1
  fi
done
exit "$missing"
