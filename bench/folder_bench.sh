#!/bin/sh
# SPDX-License-Identifier: MIT
# The folder row of the benchmark: "tolvek_m FOLDER" on a folder of 1,000
# copies of the example statement against the floor of one process per
# statement (bench/folder_driver.c: a settings file, then one run with no
# arguments, per statement), side by side in alternating rounds, the
# folder in place and in the page cache before anything is timed. Prints
# the median wall time of each and their ratio. Not a test.
#
#   sh bench/folder_bench.sh [CONVERTER [ROUNDS]]
#   sh bench/folder_bench.sh --wine [ROUNDS]
# CONVERTER: build/release/tolvek_m unless told (built when missing). With
# --wine: build/windows/tolvek_m.exe (the windows preset) and the floor
# cross-built with MinGW-w64, both under Wine, in the Wine prefix
# $TOLVEK_WINEPREFIX (build/bench/folder-wineprefix unless told).
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
wine=''
if [ "${1:-}" = --wine ]; then
  wine=$(command -v wine)
  shift
  set -- build/windows/tolvek_m.exe "$@"
fi
converter=${1:-build/release/tolvek_m}
rounds=${2:-7}
if [ -z "$wine" ] && [ ! -x "$converter" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target tolvek_m >/dev/null
fi
converter=$(cd "$(dirname "$converter")" && pwd)/$(basename "$converter")
work=${TOLVEK_BENCH_BUILD:-build/bench}/folder
rm -rf "$work"
mkdir -p "$work/statements"
work=$(cd "$work" && pwd)
if [ -n "$wine" ]; then
  x86_64-w64-mingw32-gcc -O2 -o "$work/folder_driver.exe" bench/folder_driver.c
  prefix=${TOLVEK_WINEPREFIX:-$top/build/bench/folder-wineprefix}
  mkdir -p "$prefix"
  export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
  "$wine" wineboot --init >/dev/null 2>&1 || true
  windowsConverter="Z:$(printf '%s' "$converter" | tr / \\\\)"
  runMode() { (cd "$work" && "$wine" "$converter" statements); }
  runFloor() { (cd "$work" && "$wine" "$work/folder_driver.exe" "$windowsConverter" statements); }
else
  cc -O2 -o "$work/folder_driver" bench/folder_driver.c
  runMode() { "$converter" "$work/statements"; }
  runFloor() { "$work/folder_driver" "$converter" "$work/statements"; }
fi
i=0
while [ "$i" -lt 1000 ]; do
  cp examples/statement.htm "$work/statements/S$(printf %04d "$i").HTM"
  i=$((i + 1))
done

now() { date +%s%N; }
# timed COMMAND...: the wall time in microseconds, in $took. Every run
# writes its reports from scratch, as for a new month's folder: the reports
# of the run before are removed first (untimed).
timed() {
  rm -f "$work/statements"/*.txt "$work/statements"/*.TXT
  start=$(now)
  "$@" >/dev/null 2>>"$work/stderr" </dev/null || { echo "failed: $*" >&2; cat "$work/stderr" >&2; exit 1; }
  took=$((($(now) - start) / 1000))
}
# Every statement has its report, and each is the example's.
check() {
  count=0
  for report in "$work/statements"/*.txt "$work/statements"/*.TXT; do
    [ -e "$report" ] || continue
    cmp -s "$report" examples/expected.txt || { echo "wrong report $report" >&2; exit 1; }
    count=$((count + 1))
  done
  [ "$count" -eq 1000 ] || { echo "$count reports, not 1000" >&2; exit 1; }
}
# Warm both up once, and check their reports.
timed runMode
check
timed runFloor
check
: >"$work/mode.times"
: >"$work/floor.times"
round=0
while [ "$round" -lt "$rounds" ]; do
  if [ $((round % 2)) -eq 0 ]; then
    timed runMode
    echo "$took" >>"$work/mode.times"
    timed runFloor
    echo "$took" >>"$work/floor.times"
  else
    timed runFloor
    echo "$took" >>"$work/floor.times"
    timed runMode
    echo "$took" >>"$work/mode.times"
  fi
  round=$((round + 1))
done
[ ! -s "$work/stderr" ] || { echo "said on standard error:"; cat "$work/stderr"; }
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
mode=$(median "$work/mode.times")
floor=$(median "$work/floor.times")
printf '| 1,000 copies of the example%s | %d rounds | tolvek_m FOLDER %.3f s | one process per statement %.3f s | ratio %.2f |\n' \
  "${wine:+, under Wine}" "$rounds" "$(echo "$mode / 1000000" | bc -l)" "$(echo "$floor / 1000000" | bc -l)" \
  "$(echo "$mode / $floor" | bc -l)"
