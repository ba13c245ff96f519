#!/bin/sh
# SPDX-License-Identifier: MIT
# libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, three
# targets: fuzz_run, whole runs on the fake backend, fuzz_statements, the
# statement mode on the real POSIX backend in scratch folders, and
# fuzz_paths, the path rules with either host's separator. For each, first
# every kept regression input and its corpus (the seeds and what a longer
# campaign grew, minimised) once (the statement mode's twice: its outcome
# lines in Russian in each input's character set, and in English), then a
# bounded fuzzing run from that corpus; the targets share the budget (TOLVEK_FUZZ_SECONDS, 60 by default):
# the path rules, pure functions that cover their few branches at once, a
# sixth, the two others half the rest each. Any finding fails the tier,
# which prints the run's seed and the finding's bytes in hex; libFuzzer
# leaves the input as build/fuzz/TARGET-crash-* (or leak-*, timeout-*,
# oom-*).
set -eu
cd "$(dirname "$0")/../.."
tierName=30-fuzz
. tools/tier-lib.sh
need clang++ clang || exit 0
build=build/fuzz
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "${TOLVEK_JOBS:-2}"
seconds=${TOLVEK_FUZZ_SECONDS:-60}
pathSeconds=$(((seconds + 5) / 6))
half=$(((seconds - pathSeconds + 1) / 2))
[ "$half" -ge 1 ] || half=1

# inputsOf FOLDER...: the files of the folders, but the README that says
# what a folder is for (and subfolders, which hold another target's).
inputsOf() {
  for folder in "$@"; do
    for input in "$folder"/*; do
      if [ -f "$input" ] && [ "$(basename "$input")" != README.md ]; then
        printf '%s\n' "$input"
      fi
    done
  done
}

# replayInputs TARGET LANGUAGE KEPT CORPUS...: the kept findings of folder
# KEPT and the corpus folders, each input run once (a fixed bug must stay
# fixed), with TOLVEK_FUZZ_LANGUAGE set to LANGUAGE unless it is empty.
replayInputs() {
  target=$1
  language=$2
  kept=$3
  shift 3
  inputs=$(inputsOf "$kept" "$@")
  log="$build/$target-replay${language:+-$language}.log"
  # The inputs' names hold no blanks.
  # shellcheck disable=SC2086
  env ${language:+TOLVEK_FUZZ_LANGUAGE=$language} "$build/$target" -runs=0 $inputs >"$log" 2>&1 || {
    cat "$log" >&2
    echo "30-fuzz: a kept input of $target fails again${language:+ (language $language)}" >&2
    exit 1
  }
  echo "30-fuzz: $(printf '%s\n' "$inputs" | wc -l) kept inputs of $target pass${language:+ (language $language)}"
}

# fuzzTarget TARGET SECONDS KEPT CORPUS...: the kept inputs replayed, then
# fuzzing from the corpus for SECONDS.
fuzzTarget() {
  target=$1
  budget=$2
  kept=$3
  shift 3
  fuzzer="$build/$target"
  replayInputs "$target" "" "$kept" "$@"

  # New inputs go to a scratch copy of the corpus, never into the tree.
  work="$build/$target-corpus"
  rm -rf "$work"
  # Findings of an earlier run are not this run's.
  rm -f "$build/$target"-crash-* "$build/$target"-leak-* "$build/$target"-timeout-* \
    "$build/$target"-oom-*
  mkdir -p "$work"
  for folder in "$@"; do
    inputsOf "$folder" | while IFS= read -r input; do cp "$input" "$work"/; done
  done
  status=0
  # An absolute prefix: the statement mode's target runs in scratch folders.
  "$fuzzer" -max_total_time="$budget" -max_len=20000 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$PWD/$build/$target-" "$work" \
    >"$build/$target-fuzz.log" 2>&1 || status=$?
  grep -E '^(Done|stat::number_of_executed_units|#[0-9]+ +DONE)' "$build/$target-fuzz.log" |
    sed "s/^/30-fuzz: $target: /" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$build/$target-fuzz.log" >&2
    # What a reader needs to replay it without the build folder: the run's
    # seed and each finding's bytes.
    sed -n "s/^INFO: Seed: /30-fuzz: $target: seed /p" "$build/$target-fuzz.log" >&2
    for finding in "$build/$target"-crash-* "$build/$target"-leak-* "$build/$target"-timeout-* \
      "$build/$target"-oom-*; do
      [ -f "$finding" ] || continue
      echo "30-fuzz: $(basename "$finding"), $(wc -c <"$finding") bytes, in hex:" >&2
      od -An -tx1 -v "$finding" >&2
    done
    echo "30-fuzz: $target: libFuzzer reported a finding (exit $status); see $build/$target-fuzz.log" >&2
    echo "30-fuzz: a false alarm of the check goes to $kept/ once the check is fixed" >&2
    exit 1
  fi
  echo "30-fuzz: $target: no finding"
}

fuzzTarget fuzz_run "$half" fuzz/regressions fuzz/corpus fuzz/corpus-grown
fuzzTarget fuzz_statements "$half" fuzz/regressions/statement-mode fuzz/statement-corpus \
  fuzz/statement-corpus-grown
# Its outcome lines are Russian, in the input's character set; once more
# in English, in the C locale, which a process learns once.
replayInputs fuzz_statements en fuzz/regressions/statement-mode fuzz/statement-corpus \
  fuzz/statement-corpus-grown
fuzzTarget fuzz_paths "$pathSeconds" fuzz/regressions/paths fuzz/path-corpus
