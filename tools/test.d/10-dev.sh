#!/bin/sh
# Debug build with -Werror: unit and end-to-end tests.
set -eu
cd "$(dirname "$0")/../.."
cmake --preset dev
cmake --build --preset dev -j "${TOLVEK_JOBS:-2}"
ctest --preset dev -j "${TOLVEK_JOBS:-2}"
