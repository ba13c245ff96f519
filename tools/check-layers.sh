#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks that the converter's layers only include downwards: a C or C++ file
# in a layer's folder may include ("LAYER/...") headers of its own layer and
# of the layers below it, never of one above. The layers, lowest first, are
# the order below. Includes of other folders (<...> headers, "fake/...") and
# files outside a layer's folder are not looked at.
#
# One call goes up, at link time only and never through an include: failRun
# is declared in failure/ (failure/fail_run.h), so that every layer may call
# it, and defined in control/ (control/ending.cpp), where the slots can be
# closed and the report drawn.
#
#   tools/check-layers.sh [SOURCE_FOLDER]     (src unless told)
#
# Prints FILE:LINE: includes HEADER from a higher layer, one line for each,
# and exits 1 when there is any, 2 when the sources cannot be read.
set -u
layers="system failure text console files control convert run statement_mode"
src=${1:-src}
case $src in
  */) src=${src%/} ;;
esac
if [ ! -d "$src" ]; then
  echo "check-layers: no source folder $src" >&2
  exit 2
fi

# A failed find or awk (an unreadable file) shows in status; what goes
# upwards, in the lines found.
status=0
found=$(find "$src" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -exec awk \
  -v src="$src" -v layers="$layers" '
  BEGIN {
    count = split(layers, names, " ")
    for (i = 1; i <= count; i++) {
      rank[names[i]] = i
    }
  }
  FNR == 1 {
    # The layer of a file is the first folder below the source folder.
    own = substr(FILENAME, length(src) + 2)
    if (index(own, "/") > 0) {
      own = substr(own, 1, index(own, "/") - 1)
    } else {
      own = ""
    }
    if (!(own in rank)) {
      own = ""
    }
  }
  own != "" && /^[ \t]*#[ \t]*include[ \t]*"/ {
    header = $0
    sub(/^[^"]*"/, "", header)
    sub(/".*$/, "", header)
    # A relative path reaches the same folders: "../console/x.h".
    top = header
    while (sub(/^\.\.?\//, "", top)) {
    }
    if (index(top, "/") == 0) {
      next
    }
    top = substr(top, 1, index(top, "/") - 1)
    if ((top in rank) && rank[top] > rank[own]) {
      print FILENAME ":" FNR ": includes " header " from a higher layer"
    }
  }' {} +) || status=$?

if [ -n "$found" ]; then
  printf '%s\n' "$found" | LC_ALL=C sort -t: -k1,1 -k2,2n
  echo "check-layers: the layers, lowest first: $layers" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "check-layers: could not read the sources in $src" >&2
  exit 2
fi
