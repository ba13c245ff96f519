#!/bin/sh
# SPDX-License-Identifier: MIT
# libFuzzer over whole runs on the fake backend, under AddressSanitizer and
# UndefinedBehaviorSanitizer: first every kept regression input and the seed
# corpus once, then a bounded fuzzing run from the seeds (TOLVEK_FUZZ_SECONDS,
# 60 by default). Any finding fails the tier, which prints the run's seed
# and the finding's bytes in hex; libFuzzer leaves the input as
# build/fuzz/crash-* (or leak-*, timeout-*, oom-*).
set -eu
cd "$(dirname "$0")/../.."
tierName=30-fuzz
. tools/tier-lib.sh
need clang++ clang || exit 0
build=build/fuzz
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "${TOLVEK_JOBS:-2}"
fuzzer="$build/fuzz_run"

# Kept findings and the seeds, each run once: a fixed bug must stay fixed.
set -- fuzz/corpus/*
for kept in fuzz/regressions/*; do
  if [ -f "$kept" ] && [ "$kept" != fuzz/regressions/README.md ]; then
    set -- "$@" "$kept"
  fi
done
"$fuzzer" -runs=0 "$@" >"$build/replay.log" 2>&1 || {
  cat "$build/replay.log" >&2
  echo "30-fuzz: a kept input fails again" >&2
  exit 1
}
echo "30-fuzz: $# kept inputs pass"

# New inputs go to a scratch copy of the corpus, never into the tree.
work="$build/corpus"
rm -rf "$work"
# Findings of an earlier run are not this run's.
rm -f "$build"/crash-* "$build"/leak-* "$build"/timeout-* "$build"/oom-*
mkdir -p "$work"
cp fuzz/corpus/* "$work"/
status=0
"$fuzzer" -max_total_time="${TOLVEK_FUZZ_SECONDS:-60}" -max_len=16384 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/" "$work" \
  >"$build/fuzz.log" 2>&1 || status=$?
grep -E '^(Done|stat::number_of_executed_units|#[0-9]+ +DONE)' "$build/fuzz.log" || true
if [ "$status" -ne 0 ]; then
  tail -n 60 "$build/fuzz.log" >&2
  # What a reader needs to replay it without the build folder: the run's
  # seed and each finding's bytes.
  sed -n 's/^INFO: Seed: /30-fuzz: seed /p' "$build/fuzz.log" >&2
  for finding in "$build"/crash-* "$build"/leak-* "$build"/timeout-* "$build"/oom-*; do
    [ -f "$finding" ] || continue
    echo "30-fuzz: $(basename "$finding"), $(wc -c <"$finding") bytes, in hex:" >&2
    od -An -tx1 -v "$finding" >&2
  done
  echo "30-fuzz: libFuzzer reported a finding (exit $status); see $build/fuzz.log" >&2
  echo "30-fuzz: a false alarm of the check goes to fuzz/regressions/ once the check is fixed" >&2
  exit 1
fi
echo "30-fuzz: no finding"
