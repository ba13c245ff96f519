#!/bin/sh
# Debug build with -Werror: unit and end-to-end tests, and the
# micro-benchmarks built, so that they cannot rot.
set -eu
cd "$(dirname "$0")/../.."
tierName="dev tier"
. tools/tier-lib.sh
mkdir -p build

# --- Google Benchmark, looked for the way the build looks for it.
bench=OFF
probe=build/dev-benchmark-probe
rm -rf "$probe"
mkdir -p "$probe"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(probe CXX)\nfind_package(benchmark REQUIRED)\n' \
  >"$probe/CMakeLists.txt"
if cmake -S "$probe" -B "$probe/build" >"$probe/log" 2>&1; then
  bench=ON
fi
rm -rf "$probe"
[ "$bench" = ON ] ||
  missingTool "Google Benchmark (for the micro-benchmarks, bench_micro)" libbenchmark-dev

cmake --preset dev -DTOLVEK_BENCH="$bench"
cmake --build --preset dev -j "${TOLVEK_JOBS:-2}"
ctest --preset dev -j "${TOLVEK_JOBS:-2}"
