#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs one shard of the Linux end-to-end suite against tolvek_m.exe.
# $1 the Linux e2e_tests program, $2 the wrapper that runs the .exe under
# Wine, $3 the number of shards, $4 this shard's index, $5 a GoogleTest
# filter (cases to leave out start with a minus). TOLVEK_BINARY_OS tells the
# cases whose right answer is the Windows one (device names) which it is.
set -u
suite=$1
if [ ! -x "$suite" ]; then
  echo "no Linux end-to-end suite at $suite: build the dev preset first" >&2
  echo "(cmake --preset dev && cmake --build --preset dev --target e2e_tests)" >&2
  exit 1
fi
TOLVEK_BINARY=$2 TOLVEK_BINARY_OS=windows GTEST_TOTAL_SHARDS=$3 GTEST_SHARD_INDEX=$4 exec "$suite" "--gtest_filter=${5:-*}"
