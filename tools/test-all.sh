#!/bin/sh
# Builds and runs every test tier. Each tier is a script in tools/test.d,
# run in name order; a tier whose tools are missing says so and skips.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
export TOLVEK_JOBS="$jobs"
for step in tools/test.d/*.sh; do
  echo "==> $step"
  sh "$step"
done
echo "==> all test tiers passed"
