#!/bin/sh
# SPDX-License-Identifier: MIT
# A bare drive names that drive's current folder: after `cd /d P:\sub`,
# `tolvek_m.exe P:` converts the statements of P:\sub into reports beside
# them, and leaves P:\ alone, whatever it holds. The .exe runs under Wine's
# cmd, which keeps each drive's current folder as Windows does.
# $1 the Wine prefix, $2 Wine, $3 tolvek_m.exe, $4 the examples folder,
# $5 a scratch folder.
set -u
prefix=$1
wine=$2
exe=$3
examples=$4
work=$5
rm -rf "$work"
mkdir -p "$work/bin"
cp "$exe" "$work/bin/tolvek_m.exe"
failures=0
runWine="$(cd "$(dirname "$0")/../../cmake" && pwd)/wine-run.sh"
winPath() { printf 'Z:%s' "$1" | tr / \\\\; }

# The drive P: is a folder of the scratch (Q: is the folder script test's,
# which may run at the same time); the link stays in the tests' own prefix,
# and is removed at the end.
drive=$prefix/dosdevices/p:
rm -f "$drive"
mkdir -p "$work/drive"
ln -s "$work/drive" "$drive"
trap 'rm -f "$drive"' EXIT

fail() {
  printf 'FAIL %s: %s\n' "$1" "$2"
  failures=$((failures + 1))
}

# driveCase NAME CURRENT ROOT ARGUMENT: with P:'s current folder CURRENT
# (sub, or root for P:\ itself) holding the example as a.htm, and P:\
# holding ROOT beside it when CURRENT is sub (none, or a statement with an
# earlier report), `tolvek_m.exe ARGUMENT` must write CURRENT's a.txt alone.
driveCase() {
  name=$1
  current=$2
  root=$3
  argument=$4
  rm -rf "$work/drive"/* "$work/drive"/.[!.]*
  mkdir -p "$work/drive/sub"
  if [ "$current" = root ]; then
    folder=$work/drive
    dosFolder="P:\\"
  else
    folder=$work/drive/sub
    dosFolder='P:\sub'
  fi
  cp "$examples/statement.htm" "$folder/a.htm"
  if [ "$root" = statement ]; then
    cp "$examples/statement.htm" "$work/drive/a.htm"
    printf 'earlier report\r\n' >"$work/drive/a.txt"
  fi
  (cd "$work" && sh "$runWine" "$prefix" "$wine" cmd /c \
    "cd /d $dosFolder && $(winPath "$work/bin/tolvek_m.exe") $argument" \
    </dev/null >"$work/out" 2>"$work/err")
  status=$?
  before=$failures
  if [ "$status" != 0 ]; then
    fail "$name" "ended with $status: $(cat "$work/out" "$work/err")"
  fi
  if [ "$(tr -d '\r' <"$work/out")" != "a.htm: done" ]; then
    fail "$name" "printed [$(cat "$work/out")], not [a.htm: done]"
  fi
  if ! cmp -s "$folder/a.txt" "$examples/expected.txt"; then
    fail "$name" "gave no report a.txt in $dosFolder equal to expected.txt"
  fi
  if [ "$current" != root ]; then
    if [ "$root" = none ] && [ -e "$work/drive/a.txt" ]; then
      fail "$name" "wrote P:\\a.txt"
    fi
    if [ "$root" = statement ] && [ "$(cat "$work/drive/a.txt")" != "$(printf 'earlier report\r')" ]; then
      fail "$name" "changed P:\\a.txt"
    fi
  fi
  if [ -n "$(find "$work/drive" -name '.tolvek_m-unfinished-report-*')" ]; then
    fail "$name" "left a draft"
  fi
  [ "$failures" = "$before" ] && printf 'ok   %s: %s from %s\n' "$name" "$argument" "$dosFolder"
}

# name                    current  root       argument
driveCase subAlone sub none 'P:'
driveCase subBesideTheRoots sub statement 'P:'
driveCase subInSmallLetters sub statement 'p:'
driveCase root root none 'P:'

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "a bare drive under Wine passed"
