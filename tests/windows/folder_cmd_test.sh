#!/bin/sh
# SPDX-License-Identifier: MIT
# tolvek_m-folder.cmd under Wine's cmd, given folders spelt the ways a clerk
# or a script spells them: with and without a trailing backslash, relative
# and full, and a drive's root. Each must convert the folder's statement
# (status 0, the report the example expects), never end with status 2 as
# though the name held a quote.
# $1 the Wine prefix, $2 Wine, $3 tolvek_m.exe, $4 the folder script (the
# build's, with its version), $5 the examples folder, $6 a scratch folder.
set -u
prefix=$1
wine=$2
exe=$3
script=$4
examples=$5
work=$6
rm -rf "$work"
mkdir -p "$work/bin"
cp "$exe" "$work/bin/tolvek_m.exe"
cp "$script" "$work/bin/tolvek_m-folder.cmd"
failures=0
runWine="$(cd "$(dirname "$0")/../../cmake" && pwd)/wine-run.sh"
winPath() { printf 'Z:%s' "$1" | tr / \\\\; }

# The drive Q: is a folder of the scratch, for a drive's root; the link
# stays in the tests' own prefix, and is removed at the end.
drive=$prefix/dosdevices/q:
rm -f "$drive"
mkdir -p "$work/drive"
ln -s "$work/drive" "$drive"
trap 'rm -f "$drive"' EXIT

# folderCase NAME FOLDER-TO-FILL CALLER ARGUMENT: ARGUMENT given from the
# working folder CALLER must convert FOLDER-TO-FILL/a.htm.
folderCase() {
  rm -f "$2/a.htm" "$2/a.txt"
  mkdir -p "$2" "$3"
  cp "$examples/statement.htm" "$2/a.htm"
  (cd "$3" && sh "$runWine" "$prefix" "$wine" cmd /c \
    "$(winPath "$work/bin/tolvek_m-folder.cmd")" "$4" </dev/null >"$work/out" 2>"$work/err")
  status=$?
  if [ "$status" != 0 ]; then
    printf 'FAIL %s: [%s] ended with %s: %s\n' "$1" "$4" "$status" "$(cat "$work/out" "$work/err")"
    failures=$((failures + 1))
  elif ! cmp -s "$2/a.txt" "$examples/expected.txt"; then
    printf 'FAIL %s: [%s] gave no report a.txt equal to expected.txt\n' "$1" "$4"
    failures=$((failures + 1))
  else
    printf 'ok   %s: [%s]\n' "$1" "$4"
  fi
}

# name                      folder             caller          argument
folderCase relative "$work/stm" "$work" 'stm'
folderCase relativeSlash "$work/stm" "$work" "stm\\"
folderCase fullSlash "$work/stm" "$work/bin" "$(winPath "$work/stm")\\"
folderCase dot "$work/stm" "$work/stm" '.'
folderCase driveRoot "$work/drive" "$work" "Q:\\"
folderCase driveRootFromIt "$work/drive" "$work/drive" "Q:\\"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "tolvek_m-folder.cmd under Wine passed"
