#!/bin/sh
# SPDX-License-Identifier: MIT
# Copies a folder script with the project's version in place of its
# "(source tree)", and otherwise byte for byte (the .cmd keeps its CR LF).
# Usage: stamp-version.sh SOURCE OUTPUT VERSION
set -eu
sed "s/(source tree)/$3/" "$1" >"$2.new"
if cmp -s "$1" "$2.new"; then
  rm -f "$2.new"
  echo "$1 has no \"(source tree)\" to put the version in" >&2
  exit 1
fi
mv "$2.new" "$2"
