#!/bin/sh
# SPDX-License-Identifier: MIT
# The WebAssembly build (the web preset, Emscripten): tolvek_m.js for
# Node.js and the page tolvek_m.html; the file services' contract compiled
# by emcc, the Linux end-to-end suite against `node tolvek_m.js`, and the
# page in headless Chromium. The npm packages of web/package-lock.json are
# installed in the build folder with `npm ci`. Without Emscripten, Node.js,
# npm or Chromium it is skipped with a note, or fails under CI
# (tools/tier-lib.sh).
set -eu
cd "$(dirname "$0")/../.."
tierName="web tier"
. tools/tier-lib.sh
need emcc emscripten || exit 0
need node nodejs || exit 0
need npm nodejs || exit 0
need chromium chromium || exit 0
# playwright-core wants Node.js 20 or later.
major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$major" -lt 20 ]; then
  notRun "Node.js $(node --version) is too old for playwright-core (20 or later)"
  exit 0
fi
# The end-to-end suite is the Linux one, run against the WebAssembly build.
cmake --preset dev
cmake --build --preset dev -j "${TOLVEK_JOBS:-2}" --target e2e_tests
cmake --preset web
cmake --build --preset web -j "${TOLVEK_JOBS:-2}"
ctest --preset web -j "${TOLVEK_JOBS:-2}"
