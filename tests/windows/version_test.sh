#!/bin/sh
# SPDX-License-Identifier: MIT
# The start-up check of the Windows version: Wine, told to report a Windows
# older than Vista for one program, runs it, and the converter refuses with
# the first start-up message on standard output (no line end, exit status
# 1, no file touched); told Vista, it runs (here: no settings file, failure 53).
# $1 the Wine prefix, $2 Wine, $3 tolvek_m.exe, $4 a scratch folder.
set -u
prefix=$1
wine=$2
exe=$3
work=$4
here=$(dirname "$0")
run() { sh "$here/../../cmake/wine-run.sh" "$prefix" "$wine" "$@"; }
rm -rf "$work"
mkdir -p "$work"
failures=0

# check VERSION STATUS STDOUT STDERR: runs a copy of the .exe that Wine
# reports VERSION to, in an empty folder.
check() {
  name=tolvek_$1.exe
  cp "$exe" "$work/$name"
  run reg add "HKCU\\Software\\Wine\\AppDefaults\\$name" /v Version /d "$1" /f >/dev/null 2>&1
  mkdir -p "$work/$1"
  (cd "$work/$1" && run "$work/$name" </dev/null >"$work/$1.out" 2>"$work/$1.err")
  status=$?
  if [ "$status" != "$2" ]; then
    echo "FAIL $1: exit status $status, expected $2"
    failures=$((failures + 1))
  fi
  if [ "$(cat "$work/$1.out"; echo .)" != "$3." ]; then
    echo "FAIL $1: standard output [$(cat "$work/$1.out")], expected [$3]"
    failures=$((failures + 1))
  fi
  if [ "$(cat "$work/$1.err"; echo .)" != "$4." ]; then
    echo "FAIL $1: standard error [$(cat "$work/$1.err")], expected [$4]"
    failures=$((failures + 1))
  fi
  if [ -n "$(ls -A "$work/$1")" ]; then
    echo "FAIL $1: files appeared: $(ls -A "$work/$1")"
    failures=$((failures + 1))
  fi
}

refusal='Requires DOS #2.XX/3.XX'
report='Error 53  at pgm-ctr: 11 
'
check win2k 1 "$refusal" ""
check winxp64 1 "$refusal" ""
check vista 53 "" "$report"
check win10 53 "" "$report"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "Windows version check passed"
