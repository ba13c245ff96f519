#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the converter as the README builds it (the release preset) and as
# the .deb is built (the same with TOLVEK_STATIC_RUNTIME=ON), each tree with
# its floor program linked the same way, and prints the benchmark table:
# both builds side by side on an empty statement and generated ones of
# 10 KB, 1 MB, 20 MB and 100 MB. Extra arguments go to bench_table (for
# example --sizes 10K,1M or --rounds 3). The trees go to build/bench (or
# $TOLVEK_BENCH_BUILD). It also builds the micro-benchmarks (TOLVEK_BENCH,
# Google Benchmark). It takes about ten minutes; bench/RESULTS.md holds the
# last table. bench/run-windows.sh does the same for the Windows .exe under
# Wine.
set -eu
cd "$(dirname "$0")/.."
build=${TOLVEK_BENCH_BUILD:-build/bench}
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$build"
log="$build/bench-build.log"
: >"$log"
for tree in readme static; do
  static=OFF
  [ "$tree" = static ] && static=ON
  if ! { cmake --preset release -B "$build/$tree" -DTOLVEK_BENCH=ON -DTOLVEK_STATIC_RUNTIME=$static &&
    cmake --build "$build/$tree" -j "$jobs" --target tolvek_m bench_floor bench_table bench_micro; } \
    >>"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
done
if cmp -s "$build/readme/tolvek_m" "$build/static/tolvek_m"; then
  echo "The static build's tolvek_m is the same file as the README build's."
fi
exec "$build/readme/bench/bench_table" \
  --build "README build" "$build/readme/tolvek_m" "$build/readme/bench/bench_floor" \
  --build "static build" "$build/static/tolvek_m" "$build/static/bench/bench_floor" \
  --work "$build/data" "$@"
