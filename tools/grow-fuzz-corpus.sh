#!/bin/sh
# SPDX-License-Identifier: MIT
# Grows the fuzz targets' committed corpora: each target fuzzes for a while
# (TOLVEK_FUZZ_CAMPAIGN_SECONDS, 900 by default) with TOLVEK_FUZZ_WORKERS
# processes (3), from its seeds, its grown corpus and its kept findings, and
# what it found is minimised with -merge=1 against the seeds and the kept
# findings: the inputs that add coverage beyond them replace the grown corpus
# (fuzz/corpus-grown, fuzz/statement-corpus-grown). Findings are left in
# build/fuzz/campaign/ and stop nothing: fix them, and keep each in
# fuzz/regressions/ before committing the corpus.
#
#   sh tools/grow-fuzz-corpus.sh [TARGET...]   (fuzz_run, fuzz_statements)
set -eu
cd "$(dirname "$0")/../.."
build=build/fuzz
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "${TOLVEK_JOBS:-2}"
[ "$#" -gt 0 ] || set -- fuzz_run fuzz_statements
for target in "$@"; do
  case $target in
    fuzz_run) seeds=fuzz/corpus grown=fuzz/corpus-grown kept=fuzz/regressions ;;
    fuzz_statements)
      seeds=fuzz/statement-corpus grown=fuzz/statement-corpus-grown
      kept=fuzz/regressions/statement-mode
      ;;
    *)
      echo "unknown target: $target" >&2
      exit 2
      ;;
  esac
  work="$build/campaign/$target"
  rm -rf "$work"
  mkdir -p "$work/found" "$work/merged" "$work/findings"
  for folder in "$seeds" "$grown" "$kept"; do
    for input in "$folder"/*; do
      if [ -f "$input" ] && [ "$(basename "$input")" != README.md ]; then
        cp "$input" "$work/found/"
      fi
    done
  done
  "$build/$target" -fork="${TOLVEK_FUZZ_WORKERS:-3}" -ignore_crashes=1 \
    -max_total_time="${TOLVEK_FUZZ_CAMPAIGN_SECONDS:-900}" -max_len=20000 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$PWD/$work/findings/" "$work/found" \
    >"$work/campaign.log" 2>&1 || true
  # Minimised against the seeds and the kept findings, which are replayed
  # anyway: what merge adds to a copy of them.
  for input in "$seeds"/* "$kept"/*; do
    if [ -f "$input" ] && [ "$(basename "$input")" != README.md ]; then
      cp "$input" "$work/merged/"
    fi
  done
  "$build/$target" -merge=1 "$work/merged" "$work/found" >"$work/merge.log" 2>&1
  mkdir -p "$grown"
  rm -f "$grown"/*
  for input in "$work/merged"/*; do
    name=$(basename "$input")
    [ -f "$seeds/$name" ] || [ -f "$kept/$name" ] || cp "$input" "$grown/"
  done
  echo "$target: $(find "$grown" -type f | wc -l) inputs in $grown," \
    "$(find "$work/findings" -type f | wc -l) findings in $work/findings"
done
