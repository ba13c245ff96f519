#!/bin/sh
# SPDX-License-Identifier: MIT
# The page's speed: a generated 1 MB statement converted by the native
# converter (the release preset) and in tolvek_m.html loaded in headless
# Chromium (the web preset), side by side in alternating rounds
# (bench/web_bench.js), with the page's size. The trees go to build/bench
# (or $TOLVEK_BENCH_BUILD). Arguments: the statement's size (1M) and the
# rounds (11).
set -eu
cd "$(dirname "$0")/.."
build=${TOLVEK_BENCH_BUILD:-build/bench}
size=${1:-1M}
rounds=${2:-11}
jobs=${TOLVEK_JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p "$build"
log="$build/bench-web-build.log"
if ! { cmake --preset release -B "$build/readme" -DTOLVEK_BENCH=ON &&
  cmake --build "$build/readme" -j "$jobs" --target tolvek_m bench_statement &&
  cmake --preset web &&
  cmake --build --preset web -j "$jobs" --target tolvek_m_html; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
folder="$build/web-data"
rm -rf "$folder"
mkdir -p "$folder"
"$build/readme/bench/bench_statement" "$size" "$folder" >/dev/null
exec node bench/web_bench.js --native "$build/readme/tolvek_m" --page build/web/tolvek_m.html \
  --folder "$folder" --modules build/web/npm/node_modules --rounds "$rounds"
