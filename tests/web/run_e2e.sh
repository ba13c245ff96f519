#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the Linux end-to-end suite against the WebAssembly converter under
# Node.js. $1 the Linux e2e_tests program, $2 the wrapper that runs
# `node tolvek_m.js`, $3 a GoogleTest filter (cases to leave out start with
# a minus). The binary counts as a POSIX one: its files are the real ones.
set -u
suite=$1
if [ ! -x "$suite" ]; then
  echo "no Linux end-to-end suite at $suite: build the dev preset first" >&2
  echo "(cmake --preset dev && cmake --build --preset dev --target e2e_tests)" >&2
  exit 1
fi
TOLVEK_BINARY=$2 TOLVEK_BINARY_OS=web exec "$suite" "--gtest_filter=${3:-*}"
