#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the converter as the README builds it (the release preset; the .deb
# is built with dpkg-buildflags' flags instead), with its floor program
# linked the same way, and prints the benchmark table: an empty statement
# and generated ones of 10 KB, 1 MB, 20 MB and 100 MB. Extra arguments go to
# bench_table (for example --sizes 10K,1M or --rounds 3). The tree goes to
# build/bench/readme (build/bench is $TOLVEK_BENCH_BUILD when set). It also
# builds the micro-benchmarks (TOLVEK_BENCH, Google Benchmark). With
# TOLVEK_BENCH_CORE=N the table runs on core N alone (taskset); the build
# takes $TOLVEK_BENCH_JOBS jobs (every core when unset). It takes about ten
# minutes; bench/RESULTS.md holds the last table.
# bench/run-windows.sh does the same for the Windows .exe under Wine.
set -eu
cd "$(dirname "$0")/.."
build=${TOLVEK_BENCH_BUILD:-build/bench}
jobs=${TOLVEK_BENCH_JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p "$build"
log="$build/bench-build.log"
: >"$log"
if ! { cmake --preset release -B "$build/readme" -DTOLVEK_BENCH=ON &&
  cmake --build "$build/readme" -j "$jobs" --target tolvek_m bench_floor bench_table bench_micro; } \
  >>"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
set -- "$build/readme/bench/bench_table" \
  --build "README build" "$build/readme/tolvek_m" "$build/readme/bench/bench_floor" \
  --work "$build/data" "$@"
if [ -n "${TOLVEK_BENCH_CORE:-}" ]; then
  set -- taskset -c "$TOLVEK_BENCH_CORE" "$@"
fi
exec "$@"
