#!/bin/sh
# SPDX-License-Identifier: MIT
# The Win32 calls the .exe's statement mode makes per statement, by
# function: Wine's relay log of `tolvek_m.exe -- FOLDER` on a folder of one
# copy of the example and on one of three, the `Call` lines whose return
# address lies in the .exe's image (the program's own calls, not those the
# DLLs make inside), (three minus one) over two. The folders start with no
# reports (the new case); `--again` runs each a second time first, so that
# the counted run finds its reports unchanged. `--time ROUNDS` times the
# statements instead: each round runs a folder of 10 copies and one of 100
# in a shuffled order, their reports removed before each run, and gives
# (t(100) - t(10)) / 90 in ms per statement; then the median [min-max].
# `--again --time ROUNDS` times them with their reports left in place from
# a first run, unchanged.
# $1 the .exe (default build/windows/tolvek_m.exe). The work goes to
# $TOLVEK_BENCH_BUILD (default build/bench), with a Wine prefix of its own.
set -eu
cd "$(dirname "$0")/.."
again=0
rounds=0
if [ "${1-}" = --again ]; then
  again=1
  shift
fi
if [ "${1-}" = --time ]; then
  rounds=$2
  shift 2
fi
exe=$(realpath "${1:-build/windows/tolvek_m.exe}")
work=$(realpath -m "${TOLVEK_BENCH_BUILD:-build/bench}/calls-windows")
if [ -x /usr/lib/wine/wine64 ]; then
  wine=/usr/lib/wine/wine64
else
  wine=$(command -v wine64 || command -v wine)
fi
wineserver=$(command -v /usr/lib/wine/wineserver || command -v wineserver)
objdump=$(command -v x86_64-w64-mingw32-objdump || command -v objdump)
mkdir -p "$work"
export WINEPREFIX="$work/wineprefix" WINEDLLOVERRIDES='mscoree,mshtml='
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  WINEDEBUG=-all "$wine" wineboot --init >/dev/null 2>&1
  "$wineserver" --wait
fi
"$wineserver" --persistent </dev/null >/dev/null 2>&1 || true
trap '"$wineserver" --kill' EXIT
# The image's addresses: from its base to the base plus its size.
base=$("$objdump" -p "$exe" | awk '$1 == "ImageBase" { print $2 }')
size=$("$objdump" -p "$exe" | awk '$1 == "SizeOfImage" { print $2 }')

# A folder of $1 copies of the example, without reports.
fill() {
  folder="$work/s$1"
  rm -rf "$folder"
  mkdir -p "$folder"
  i=1
  while [ "$i" -le "$1" ]; do
    cp examples/statement.htm "$folder/s$i.htm"
    i=$((i + 1))
  done
}

# Wall time in ms of one run on a folder of $1 copies, its reports removed
# (left as they are with --again).
timed() {
  if [ "$again" = 0 ]; then
    rm -f "$work/s$1"/*.txt
  fi
  start=$(date +%s%N)
  WINEDEBUG=-all "$wine" "$exe" -- "$work/s$1" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

if [ "$rounds" -gt 0 ]; then
  fill 10
  fill 100
  timed 10 >/dev/null
  # The unchanged case's reports, made before the first round.
  if [ "$again" = 1 ]; then
    timed 100 >/dev/null
  fi
  round=0
  while [ "$round" -lt "$rounds" ]; do
    if [ $((round % 2)) = 0 ]; then
      small=$(timed 10)
      large=$(timed 100)
    else
      large=$(timed 100)
      small=$(timed 10)
    fi
    echo "$small $large"
    round=$((round + 1))
  done >"$work/times.txt"
  # Each round's two times and slope, then the slopes' median [min-max].
  awk '{ printf "%.1f ms, %.1f ms: %.3f ms per statement\n", $1 / 1000, $2 / 1000,
    ($2 - $1) / 90000 }' "$work/times.txt"
  awk '{ print ($2 - $1) / 90000 }' "$work/times.txt" | sort -n | awk '
    { s[NR] = $1 }
    END {
      m = NR % 2 ? s[(NR + 1) / 2] : (s[NR / 2] + s[NR / 2 + 1]) / 2
      printf "median %.3f [%.3f-%.3f] ms per statement, %d rounds\n", m, s[1], s[NR], NR
    }'
  exit 0
fi

# The relay's calls from the image, one function a line, counted.
count() { # $1 copies
  fill "$1"
  if [ "$again" = 1 ]; then
    WINEDEBUG=-all "$wine" "$exe" -- "$folder" >/dev/null 2>&1 || true
  fi
  # The program's own process: the first to spell the folder's name (its
  # command line); the relay also logs Wine's services. A start that Wine
  # failed (it can, now and then, before the program runs) is tried again.
  pid=
  for _ in 1 2 3; do
    WINEDEBUG=+pid,+relay "$wine" "$exe" -- "$folder" 2>"$work/relay$1.log" >/dev/null || true
    pid=$(grep -m1 "calls-windows/s$1\"" "$work/relay$1.log" | cut -d: -f1)
    [ -n "$pid" ] && break
  done
  if [ -z "$pid" ]; then
    echo "count-windows-calls.sh: the .exe did not start under Wine" >&2
    exit 1
  fi
  awk -v base="$base" -v size="$size" -v pid="$pid" '
    function hex(s,  i, n, c) {
      n = 0
      s = tolower(s)
      for (i = 1; i <= length(s); ++i) {
        c = index("0123456789abcdef", substr(s, i, 1)) - 1
        n = n * 16 + c
      }
      return n
    }
    BEGIN { low = hex(base); high = low + hex(size) }
    substr($0, 1, length(pid) + 1) == pid ":" && /:Call / &&
        match($0, /ret=[0-9a-fA-F]+/) {
      at = hex(substr($0, RSTART + 4, RLENGTH - 4))
      if (at >= low && at < high) {
        sub(/^[^C]*Call /, "")
        sub(/\(.*/, "")
        print
      }
    }' "$work/relay$1.log" | sort | uniq -c >"$work/calls$1.txt"
}

count 1
count 3
# Per statement, by function, most first.
awk '
  FNR == NR { one[$2] = $1; names[$2] = 1; next }
  { three[$2] = $1; names[$2] = 1 }
  END {
    for (n in names) {
      per = (three[n] - one[n]) / 2
      if (per != 0) {
        printf "%8.1f %s\n", per, n
        if (n !~ /^msvcrt\./) system_calls += per
        else library += per
      }
    }
    printf "%8.1f Win32 calls (all but msvcrt)\n", system_calls > "/dev/stderr"
    printf "%8.1f msvcrt calls\n", library > "/dev/stderr"
  }' "$work/calls1.txt" "$work/calls3.txt" | sort -rn
