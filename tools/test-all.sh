#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds and runs every test tier, in this order. Each tier is a script in
# tools/test.d; a tier whose tools are missing says so and skips, or fails
# under CI (CI=true, see tools/tier-lib.sh).
set -eu
cd "$(dirname "$0")/.."
tiers="10-dev 20-asan 30-fuzz 40-windows 50-package 60-web"
jobs=$(nproc 2>/dev/null || echo 2)
export TOLVEK_JOBS="$jobs"
for tier in $tiers; do
  echo "==> tools/test.d/$tier.sh"
  "tools/test.d/$tier.sh"
done
echo "==> all test tiers passed"
