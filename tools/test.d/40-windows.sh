#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows build: tolvek_m.exe cross-built with MinGW-w64, and its unit,
# backend, end-to-end and screen tests run under Wine, and its MSI
# installed, upgraded and removed there. Without the cross compiler or Wine
# it is skipped with a note, without wixl the installer's part; under CI
# either fails (tools/tier-lib.sh).
set -eu
cd "$(dirname "$0")/../.."
tierName="windows tier"
. tools/tier-lib.sh
need x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix || exit 0
if ! { [ -x /usr/lib/wine/wine64 ] || have wine64 || have wine; }; then
  missingTool Wine wine64
  exit 0
fi
# The Linux end-to-end suite drives the .exe, and the Linux converter is
# compared with it; have both built and current, and the screen tests'
# helper that makes a read fail.
cmake --preset dev
cmake --build --preset dev -j "${TOLVEK_JOBS:-2}" --target e2e_tests tolvek_m screen_failing_input
cmake --preset windows
cmake --build --preset windows -j "${TOLVEK_JOBS:-2}"
# The installer's test takes the MSI of this build; without wixl it is
# skipped (ctest shows it), or the tier fails here under CI.
if need wixl wixl && need msiinfo msitools; then
  cmake --build --preset windows --target msi
fi
# Wine now and then fails to start a program at all (a test then fails at
# once with no output of its own; the benchmark saw it twice in some 9,000
# starts): a failed test is run once more, so that a real failure fails
# twice.
runTests windows --repeat until-pass:2
