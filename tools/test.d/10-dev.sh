#!/bin/sh
# SPDX-License-Identifier: MIT
# Debug build with -Werror: unit and end-to-end tests, the micro-benchmarks
# built (so that they cannot rot), the sources checked against .clang-format
# and the layer order of src/ (tools/check-layers.sh). A failed check does
# not stop the build and tests; the tier fails at the end.
set -eu
cd "$(dirname "$0")/../.."
tierName="dev tier"
. tools/tier-lib.sh
mkdir -p build
failed=""

# --- Formatting: every tracked C and C++ file as .clang-format wants it.
if need clang-format clang-format "10-dev: the formatting check"; then
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h' '*.c' >build/dev-format.list
  else
    find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) \
      -print0 >build/dev-format.list
  fi
  if xargs -0 clang-format --style=file --dry-run --Werror <build/dev-format.list \
    >build/dev-format.log 2>&1; then
    echo "$tierName: formatting matches .clang-format"
  else
    grep -E '^[^ ]+:[0-9]+:[0-9]+: error' build/dev-format.log | cut -d: -f1 | sort | uniq -c >&2 || true
    echo "$tierName: these files are not formatted (clang-format -i FILE; details in build/dev-format.log)" >&2
    failed="$failed formatting"
  fi
fi

# --- Layers: no file under src/ includes a header of a layer above its own.
if sh tools/check-layers.sh src >&2; then
  echo "$tierName: the layers of src/ include only downwards"
else
  failed="$failed layers"
fi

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
  missingTool "Google Benchmark (for the micro-benchmarks, bench_micro)" libbenchmark-dev "10-dev: bench_micro"

cmake --preset dev -DTOLVEK_BENCH="$bench"
cmake --build --preset dev -j "${TOLVEK_JOBS:-2}"
runTests dev

if [ -n "$failed" ]; then
  echo "$tierName: failed:$failed" >&2
  exit 1
fi
