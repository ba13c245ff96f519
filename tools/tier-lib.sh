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

# notRun REASON: a part of the tier cannot run. Under CI the tier fails
# here; elsewhere it notes the skip and the caller goes on without that part.
notRun() {
  if strict; then
    echo "$tierName: $1; under CI (CI=true) that is a failure" >&2
    exit 1
  fi
  echo "$tierName: $1, skipped"
}

# missingTool WHAT PACKAGE: WHAT is not installed; PACKAGE brings it (all
# are listed in .ci/packages.d).
missingTool() {
  notRun "$1 is missing (package $2)"
}

# need TOOL PACKAGE: true when the command TOOL is there; otherwise as
# missingTool, then false, for `need TOOL PACKAGE || exit 0` (skip the
# tier) or `if need TOOL PACKAGE; then` (skip a part).
need() {
  if have "$1"; then
    return 0
  fi
  missingTool "$1" "$2"
  return 1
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
