#!/bin/sh
# SPDX-License-Identifier: MIT
# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/../.."
tierName="asan tier"
. tools/tier-lib.sh
cmake --preset asan
cmake --build --preset asan -j "${TOLVEK_JOBS:-2}"
runTests asan
