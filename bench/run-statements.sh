#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the converter as the README builds it (the release preset), with
# the statement mode's floor, and prints the statement mode's table
# (bench/statement_table.cpp): "tolvek_m -- FOLDER" beside its floor and the
# awk peer (bench/peer.awk, under mawk and gawk where they are installed) on
# 1, 100, 1,000 and 10,000 small statements and 10 of 20 MB, each new,
# unchanged and changed, with the system calls per statement where strace
# is installed. With TOLVEK_BENCH_NODE=1 it also builds the web preset
# (Emscripten) and times the Node form's tolvek_m.js beside the native
# mode. Extra arguments go to statement_table (for example --sets 100,1000
# or --rounds 3, or --xargs for the folder spread over every core). The
# tree goes to build/bench/readme (build/bench is $TOLVEK_BENCH_BUILD when
# set), -j $TOLVEK_JOBS (all cores when unset). With TOLVEK_BENCH_CORE=N
# the table runs on core N alone (taskset), which --xargs must not. It
# takes about a quarter of an hour; bench/RESULTS.md holds the last
# table.
set -eu
cd "$(dirname "$0")/.."
build=${TOLVEK_BENCH_BUILD:-build/bench}
jobs=${TOLVEK_JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p "$build"
log="$build/bench-build.log"
: >"$log"
if ! { cmake --preset release -B "$build/readme" &&
  cmake --build "$build/readme" -j "$jobs" --target tolvek_m bench_statement_floor statement_table; } \
  >>"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
set -- --converter "$build/readme/tolvek_m" --floor "$build/readme/bench/bench_statement_floor" \
  --peer bench/peer.awk --work "$build/statements" "$@"
for awk in mawk gawk; do
  if command -v "$awk" >/dev/null; then
    set -- --awk "$awk" "$@"
  fi
done
if command -v strace >/dev/null; then
  set -- --calls "$@"
fi
if [ "${TOLVEK_BENCH_NODE:-}" = 1 ]; then
  # Emscripten's tools find acorn where Debian keeps it.
  if ! { NODE_PATH=/usr/share/nodejs cmake --preset web &&
    NODE_PATH=/usr/share/nodejs cmake --build --preset web -j "$jobs" --target tolvek_m; } \
    >>"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
  set -- --node build/web/tolvek_m.js "$@"
fi
if [ -n "${TOLVEK_BENCH_CORE:-}" ]; then
  set -- taskset -c "$TOLVEK_BENCH_CORE" "$build/readme/bench/statement_table" "$@"
else
  set -- "$build/readme/bench/statement_table" "$@"
fi
exec "$@"
