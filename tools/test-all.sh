#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds and runs every test tier, in this order. Each tier is a script in
# tools/test.d; a tier whose tools are missing says so and skips, or fails
# under CI (CI=true, see tools/tier-lib.sh). The last line says whether
# anything was skipped: "all test tiers passed" only when nothing was, else
# "passed; skipped: " and every tier, part or test left out, with why.
set -eu
cd "$(dirname "$0")/.."
tiers="10-dev 15-release 20-asan 30-fuzz 40-windows 50-package 60-web"
# Parallel jobs: TOLVEK_JOBS when set (a shared machine), else every core.
TOLVEK_JOBS=${TOLVEK_JOBS:-$(nproc 2>/dev/null || echo 2)}
export TOLVEK_JOBS
TOLVEK_SKIPPED=$(mktemp "${TMPDIR:-/tmp}/tolvek_m-skipped.XXXXXX")
export TOLVEK_SKIPPED
trap 'rm -f "$TOLVEK_SKIPPED"' EXIT
for tier in $tiers; do
  echo "==> tools/test.d/$tier.sh"
  "tools/test.d/$tier.sh"
done
if [ ! -s "$TOLVEK_SKIPPED" ]; then
  echo "==> all test tiers passed"
  exit 0
fi
# Each skip once, in the order they came; the tests of one GoogleTest suite
# skipped for one reason as one entry.
skipped=$(awk -F'\t' '
  !seen[$0]++ {
    suite = $1
    if (index(suite, ".") > 0) {
      sub(/\..*/, "", suite)
    } else {
      suite = ""
    }
    key = (suite == "" ? $1 : suite ".*") "\t" $2
    if (!(key in count)) {
      order[++entries] = key
      first[key] = $1
    }
    count[key]++
  }
  END {
    for (i = 1; i <= entries; i++) {
      split(order[i], part, "\t")
      what = count[order[i]] > 1 ? count[order[i]] " tests " part[1] : first[order[i]]
      printf "%s%s (%s)", (i > 1 ? ", " : ""), what, part[2]
    }
  }' "$TOLVEK_SKIPPED")
echo "==> passed; skipped: $skipped"
