#!/bin/sh
# SPDX-License-Identifier: MIT
# Tests the check that every source is named where it is built
# (tools/check-sources-listed.sh) on a small tree made here: sources listed
# by a CMake file of their folder or one above it, or built by a script
# beside them, pass; a source nobody names fails, by name.
#
#   sources_listed_test.sh CHECK      CHECK is tools/check-sources-listed.sh
# shellcheck source=tests/support/tree_check_test.sh
. "$(dirname "$0")/../support/tree_check_test.sh"

file CMakeLists.txt 'add_subdirectory(src)' 'add_subdirectory(tests)'
file src/CMakeLists.txt 'set(SOURCES' '  text/text.cpp' '  run/main.cpp)'
file src/text/text.cpp '// text'
file src/run/main.cpp '// main'
file tests/CMakeLists.txt 'add_executable(unit unit/text/text_test.cpp)'
file tests/unit/text/text_test.cpp '// the test of text.cpp'
# shellcheck disable=SC2016 # CMake's own variable, not the shell's
file tests/screen/tier.cmake 'add_executable(screen ${CMAKE_CURRENT_LIST_DIR}/screen_test.cpp)'
file tests/screen/screen_test.cpp '// a screen test'
# shellcheck disable=SC2016 # the script's own variable
file tests/folder/run.sh 'c++ -o fake "$here/fake_converter.cpp"'
file tests/folder/fake_converter.cpp '// built by run.sh'
# A host's sources and tests, named by its file of cmake/hosts/ from src/
# and from tests/.
file cmake/hosts/next.cmake 'set(TOLVEK_HOST_BACKEND_SOURCES system/next/next.cpp)' \
  'set(TOLVEK_HOST_UNIT_TEST_SOURCES unit/system/next_test.cpp)'
file src/system/next/next.cpp '// a backend'
file tests/unit/system/next_test.cpp '// its test'

(cd "$scratch/tree" && sh "$check" >"$scratch/out" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "a tree whose every source is named fails ($status): $(cat "$scratch/out")"

# Sources nobody names: one in a folder with a CMake file, one whose name
# only a file of another folder or a source beside it spells.
file src/text/store.cpp '// store'
file tests/unit/text/text_bytes_test.cpp '// #include "text_bytes_test.cpp" is no build'
file tests/unit/console/screen_test.cpp '// named only by tests/screen/tier.cmake, another test'
(cd "$scratch/tree" && sh "$check" >"$scratch/out" 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "unnamed sources give status $status, not 1"
for missing in src/text/store.cpp tests/unit/text/text_bytes_test.cpp \
  tests/unit/console/screen_test.cpp; do
  grep -qxF "$missing: named in no CMake list" "$scratch/out" || fail "$missing is not reported"
done
[ "$(wc -l <"$scratch/out")" -eq 3 ] || fail "more than the three unnamed sources reported: $(cat "$scratch/out")"

finish "sources-listed check: passes a named tree, names each unnamed source"
