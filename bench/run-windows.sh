#!/bin/sh
# SPDX-License-Identifier: MIT
# The benchmark table for the Windows tolvek_m.exe: the windows preset's
# .exe against the floor program cross-built the same way (bench/floor.c,
# Win32 calls), both run under Wine on this host by bench_table in shuffled
# rounds, as bench/run.sh does for the Linux builds. Extra arguments go to
# bench_table (for example --sizes 10K,1M or --rounds 3). The trees go to
# build/bench (or $TOLVEK_BENCH_BUILD); Wine gets a prefix of its own there,
# and one Wine server for the whole run.
set -eu
cd "$(dirname "$0")/.."
build=${TOLVEK_BENCH_BUILD:-build/bench}
jobs=$(nproc 2>/dev/null || echo 2)
if [ -x /usr/lib/wine/wine64 ]; then
  wine=/usr/lib/wine/wine64
else
  wine=$(command -v wine64 || command -v wine || true)
fi
wineserver=$(command -v /usr/lib/wine/wineserver || command -v wineserver || true)
if [ -z "$wine" ] || [ -z "$wineserver" ]; then
  echo "run-windows.sh: Wine is missing (package wine64)" >&2
  exit 1
fi
mkdir -p "$build"
log="$build/bench-windows-build.log"
if ! { cmake --preset windows -B "$build/windows" -DTOLVEK_TESTS=OFF &&
  cmake --build "$build/windows" -j "$jobs" --target tolvek_m bench_floor &&
  cmake --preset release -B "$build/readme" &&
  cmake --build "$build/readme" -j "$jobs" --target bench_table; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
prefix=$(pwd)/$build/windows/wineprefix
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
if [ ! -f "$prefix/system.reg" ]; then
  "$wine" wineboot --init >>"$log" 2>&1
  "$wineserver" --wait
fi
# One server for every run, so that no run pays for starting it (one left
# running in this prefix serves as well); ended with the script.
"$wineserver" --persistent </dev/null >/dev/null 2>&1 || true
trap '"$wineserver" --kill' EXIT
"$build/readme/bench/bench_table" \
  --build "Windows .exe" "$build/windows/tolvek_m.exe" "$build/windows/bench/bench_floor.exe" \
  --emulator "$wine" --work "$build/data-windows" "$@"
