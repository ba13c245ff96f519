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
# CONVERTER: build/release/tolvek_m unless told (built when missing).
set -eu
cd "$(dirname "$0")/.."
converter=${1:-build/release/tolvek_m}
rounds=${2:-7}
if [ ! -x "$converter" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target tolvek_m >/dev/null
fi
converter=$(cd "$(dirname "$converter")" && pwd)/$(basename "$converter")
work=${TOLVEK_BENCH_BUILD:-build/bench}/folder
rm -rf "$work"
mkdir -p "$work/statements"
cc -O2 -o "$work/folder_driver" bench/folder_driver.c
i=0
while [ "$i" -lt 1000 ]; do
  cp examples/statement.htm "$work/statements/S$(printf %04d "$i").HTM"
  i=$((i + 1))
done

now() { date +%s%N; }
# timed COMMAND...: the wall time in microseconds, in $took.
timed() {
  start=$(now)
  "$@" >/dev/null 2>&1 </dev/null || { echo "failed: $*" >&2; exit 1; }
  took=$((($(now) - start) / 1000))
}
check() {
  for report in "$work/statements"/*.txt "$work/statements"/*.TXT; do
    [ -e "$report" ] || continue
    cmp -s "$report" examples/expected.txt || { echo "wrong report $report" >&2; exit 1; }
  done
}
# Warm both up once, and check their reports.
timed "$converter" "$work/statements"
check
rm -f "$work/statements"/*.txt
timed "$work/folder_driver" "$converter" "$work/statements"
check
: >"$work/mode.times"
: >"$work/floor.times"
round=0
while [ "$round" -lt "$rounds" ]; do
  if [ $((round % 2)) -eq 0 ]; then
    timed "$converter" "$work/statements"
    echo "$took" >>"$work/mode.times"
    timed "$work/folder_driver" "$converter" "$work/statements"
    echo "$took" >>"$work/floor.times"
  else
    timed "$work/folder_driver" "$converter" "$work/statements"
    echo "$took" >>"$work/floor.times"
    timed "$converter" "$work/statements"
    echo "$took" >>"$work/mode.times"
  fi
  round=$((round + 1))
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
mode=$(median "$work/mode.times")
floor=$(median "$work/floor.times")
printf '| 1,000 copies of the example | %d rounds | tolvek_m FOLDER %.3f s | one process per statement %.3f s | ratio %.2f |\n' \
  "$rounds" "$(echo "$mode / 1000000" | bc -l)" "$(echo "$floor / 1000000" | bc -l)" \
  "$(echo "$mode / $floor" | bc -l)"
