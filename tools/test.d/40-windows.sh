#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows build: tolvek_m.exe cross-built with MinGW-w64, and its unit,
# backend, end-to-end and screen tests run under Wine. Without the cross
# compiler or Wine it is skipped with a note, or fails under CI
# (tools/tier-lib.sh).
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
runTests windows
