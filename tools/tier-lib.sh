# shellcheck shell=sh
# SPDX-License-Identifier: MIT
# Sourced by every test tier (tools/test.d) and by the test scripts ctest
# runs: what to do when something a test needs is not there.
#
# CI=true (exported by .ci/run) means strict: whatever cannot run is a
# failure, so a lost install step cannot pass unseen. Any other value, or
# none, is a developer's machine: the part that cannot run is skipped with a
# note naming the Debian package that brings it. The screen tests
# (tests/screen/screen_test.cpp) read CI the same way.
#
# tierName names the caller in the notes; it defaults to the script's name.

tierName=${tierName:-$(basename "$0" .sh)}

strict() { [ "${CI:-}" = true ]; }

have() { command -v "$1" >/dev/null 2>&1; }

# tierId is the tier's script name (10-dev), for the list of skips.
tierId=${tierId:-$(basename "$0" .sh)}

# TOLVEK_SKIPPED, set by tools/test-all.sh, names a file that collects every
# skip of the run, one "WHAT<tab>WHY" a line, for the run's last line.
noteSkip() {
  if [ -n "${TOLVEK_SKIPPED:-}" ]; then
    printf '%s\t%s\n' "$1" "$2" >>"$TOLVEK_SKIPPED"
  fi
}

# notRun REASON [PART]: a part of the tier cannot run (PART names it in the
# list of skips, by default the whole tier). Under CI the tier fails here;
# elsewhere it notes the skip and the caller goes on without that part.
notRun() {
  skipPart "$1" "${2:-$tierId}" "$1"
}

# skipPart MESSAGE PART WHY: notRun's work, WHY being the short reason the
# list of skips gives.
skipPart() {
  if strict; then
    echo "$tierName: $1; under CI (CI=true) that is a failure" >&2
    exit 1
  fi
  echo "$tierName: $1, skipped"
  noteSkip "$2" "$3"
}

# missingTool WHAT PACKAGE [PART]: WHAT is not installed; PACKAGE brings it
# (all are listed in .ci/packages.d).
missingTool() {
  skipPart "$1 is missing (package $2)" "${3:-$tierId}" "$2 missing"
}

# need TOOL PACKAGE [PART]: true when the command TOOL is there; otherwise
# as missingTool, then false, for `need TOOL PACKAGE || exit 0` (skip the
# tier) or `if need TOOL PACKAGE PART; then` (skip a part).
need() {
  if have "$1"; then
    return 0
  fi
  missingTool "$1" "$2" "${3:-$tierId}"
  return 1
}

# runTests PRESET: ctest on the preset's tests, and each test it reports
# skipped (SKIP_RETURN_CODE, or GoogleTest's GTEST_SKIP) noted with the
# reason from its output: the line after "SKIP: ", or the one after
# GoogleTest's "Skipped". Returns ctest's status. Further arguments go to
# ctest as they are.
runTests() {
  preset=$1
  shift
  status=0
  ctest --preset "$preset" -j "${TOLVEK_JOBS:-2}" --output-junit ctest-junit.xml "$@" || status=$?
  junit=build/$preset/ctest-junit.xml
  if [ -f "$junit" ]; then
    awk -F'"' '
      function unescape(text) {
        gsub(/&quot;/, "\"", text); gsub(/&apos;/, "\047", text)
        gsub(/&lt;/, "<", text); gsub(/&gt;/, ">", text); gsub(/&amp;/, "\\&", text)
        return text
      }
      /<testcase / { name = $2; skipped = ($0 ~ /status="notrun"/); why = ""; next_is_why = 0; next }
      skipped && next_is_why { why = $0; next_is_why = 0 }
      skipped && why == "" && /: Skipped$/ { next_is_why = 1 }
      skipped && why == "" && /^SKIP: / { why = substr($0, 7) }
      /<\/testcase>/ {
        if (skipped) {
          sub(/^[ \t]+/, "", why)
          printf "%s\t%s\n", name, unescape(why == "" ? "skipped" : why)
        }
        skipped = 0
      }' "$junit" >"$junit.skipped"
    while IFS="$(printf '\t')" read -r test why; do
      noteSkip "$test" "$why"
    done <"$junit.skipped"
  fi
  return "$status"
}

# skipTest REASON: for a test script under ctest, which reports a skip with
# exit status 77 (SKIP_RETURN_CODE); under CI it fails instead.
skipTest() {
  if strict; then
    echo "FAIL: $1 (under CI, CI=true, nothing is skipped)"
    exit 1
  fi
  echo "SKIP: $1"
  exit 77
}
