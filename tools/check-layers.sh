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
# It also checks that no file of a layer whose frames a run's end jumps
# over includes <string>, <vector>, <memory> or <functional>: the jump
# skips destructors, so those frames may hold only objects that need none.
#
#   tools/check-layers.sh [SOURCE_FOLDER]     (src unless told)
#
# Prints FILE:LINE: includes HEADER from a higher layer, or FILE:LINE:
# includes <HEADER> in a layer a run's end jumps over, one line for each,
# and exits 1 when there is any, 2 when the sources cannot be read.
set -u
layers="system failure text console files control convert run statement_mode"
# The layers whose functions can be on the stack when normalEnd (or
# failRun, which ends in it) jumps back to runWithinProcess: the run
# sequence and its settings scan (run), the line steps (convert), the text
# primitives (text), the file operations (files), and failRun and
# normalEnd themselves (control). Console and failure code is never there:
# the console's functions return before the end is called, and the failure
# layer holds only declarations and tables. A folder that takes a part of
# the run's own frames joins this list.
jumped="text files control convert run"
# Files of those layers that include such a header for objects no jumped
# frame holds:
#   control/run_frame.h,   runWithinProcess is the frame the jump lands in;
#   control/run_frame.cpp  the record it gives back lives in its own storage
#                          and the caller's; startFreshRun takes the caller's
#                          console buffer, outside any run;
#   control/run_result.h   that record;
#   run/statement_run.h,   runStatement calls runWithinProcess: its frame is
#   run/statement_run.cpp  never skipped, and it fills the record after the
#                          jump.
exempt="control/run_frame.h control/run_frame.cpp control/run_result.h run/statement_run.h run/statement_run.cpp"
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
  -v src="$src" -v layers="$layers" -v jumped="$jumped" -v exempt="$exempt" '
  BEGIN {
    count = split(layers, names, " ")
    for (i = 1; i <= count; i++) {
      rank[names[i]] = i
    }
    count = split(jumped, names, " ")
    for (i = 1; i <= count; i++) {
      isJumped[names[i]] = 1
    }
    count = split(exempt, names, " ")
    for (i = 1; i <= count; i++) {
      isExempt[names[i]] = 1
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
    bare = !(own in isJumped) || (substr(FILENAME, length(src) + 2) in isExempt)
  }
  !bare && /^[ \t]*#[ \t]*include[ \t]*<(string|vector|memory|functional)>/ {
    header = $0
    sub(/^[^<]*/, "", header)
    sub(/>.*$/, ">", header)
    print FILENAME ":" FNR ": includes " header " in a layer a run\047s end jumps over"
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
  echo "check-layers: the layers, lowest first: $layers; jumped over: $jumped" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "check-layers: could not read the sources in $src" >&2
  exit 2
fi
