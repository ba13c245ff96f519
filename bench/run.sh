#!/bin/sh
# Builds an optimised tree and prints the benchmark table: the converter
# against the system-call floor on generated statements of 10 KB, 1 MB,
# 10 MB and 100 MB. Extra arguments go to bench_table (for example
# --sizes 10K,1M or --runs 3). The build folder defaults to build/bench. It
# also builds the micro-benchmarks (TOLVEK_BENCH, Google Benchmark).
# The converter is built as the .deb ships it, with the C++ run-time linked
# in (TOLVEK_STATIC_RUNTIME), which also spares it loading libstdc++ at
# start. Warnings stay warnings here: the optimiser warns about things the
# debug build with -Werror does not see, and a benchmark must not stop for
# them.
set -eu
cd "$(dirname "$0")/.."
build=${TOLVEK_BENCH_BUILD:-build/bench}
mkdir -p "$build"
log="$build/bench-build.log"
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTOLVEK_TESTS=OFF -DTOLVEK_WERROR=OFF \
  -DTOLVEK_STATIC_RUNTIME=ON -DTOLVEK_BENCH=ON &&
  cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" \
    --target tolvek_m bench_floor bench_table bench_micro; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
exec "$build/bench/bench_table" --converter "$build/tolvek_m" --floor "$build/bench/bench_floor" \
  --work "$build/bench-data" "$@"
