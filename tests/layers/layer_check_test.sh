#!/bin/sh
# SPDX-License-Identifier: MIT
# Tests the layer check (tools/check-layers.sh) on small source trees made
# here: it passes a tree whose every layer includes only its own and lower
# layers, and it fails, naming the file, line and header, on each include
# that goes upwards and on each <string>, <vector>, <memory> or
# <functional> in a layer a run's end jumps over.
#
#   layer_check_test.sh CHECK      CHECK is tools/check-layers.sh
# shellcheck source=tests/support/tree_check_test.sh
. "$(dirname "$0")/../support/tree_check_test.sh"

# runCheck [ARGUMENT]: the check, run in $scratch/tree; its output in
# $scratch/out and its exit status in $status.
runCheck() {
  (cd "$scratch/tree" && sh "$check" "$@" >"$scratch/out" 2>"$scratch/err")
  status=$?
}

# A clean tree: each layer includes its own and every lower layer, plus
# headers the check must leave alone (the fake, a header beside the file,
# the standard library's: any in the layers no run's end jumps over, the
# others' harmless ones, and the two exempt files').
file src/system/os.h '#pragma once' '#include <cstdint>'
file src/system/posix.cpp '#include "system/os.h"' '#include <unistd.h>'
file src/failure/failure.h '#pragma once' '#include "system/os.h"'
file src/text/text.h '#pragma once' '#include "failure/failure.h"' '#include "system/os.h"'
file src/text/text.cpp '#include "text/text.h"' '#include "store.h"' '#include <cstring>' \
  '#include <string_view>' '#include <type_traits>'
file src/console/console.h '#pragma once' '#include "text/text.h"' '#include <vector>'
file src/console/console.cpp '#include "console/console.h"' '#include <memory>' '#include <string>'
file src/failure/names.h '#pragma once' '#include <functional>'
file src/control/run_frame.h '#pragma once' '#include <vector>'
file src/control/run_frame.cpp '#include "control/run_frame.h"' '#include <string>'
file src/control/run_result.h '#pragma once' '#include <string>' '#include <vector>'
file src/run/statement_run.h '#pragma once' '#include <string>' '#include <vector>'
file src/run/statement_run.cpp '#include "run/statement_run.h"' '#include <vector>'
file src/files/line_reader.h '#pragma once' '#include "console/console.h"' '#include "fake/fake_os.h"'
file src/convert/conversion.h '#pragma once' '#include "files/line_reader.h"'
file src/statement_mode/main.cpp '#include "convert/conversion.h"' '#include "files/line_reader.h"' \
  '#include "console/console.h"' '#include "text/text.h"' '#include "failure/failure.h"' \
  '#include "system/os.h"' '#include "run/run_sequence.h"'
file src/CMakeLists.txt 'add_library(tolvek_core)' '# #include "run/main.h"'

runCheck src
[ "$status" -eq 0 ] || fail "clean tree: exit status $status, expected 0: $(cat "$scratch/out" "$scratch/err")"
[ ! -s "$scratch/out" ] || fail "clean tree: it printed $(cat "$scratch/out")"
runCheck
[ "$status" -eq 0 ] || fail "clean tree, the default folder src: exit status $status, expected 0"

# An upward include: the text layer reaching into the console.
file src/text/x.cpp '// Text primitives.' '#include <cstdint>' '#include "console/console.h"'
runCheck src
[ "$status" -eq 1 ] || fail "text including console: exit status $status, expected 1"
expected='src/text/x.cpp:3: includes console/console.h from a higher layer'
[ "$(cat "$scratch/out")" = "$expected" ] ||
  fail "text including console: printed [$(cat "$scratch/out")], expected [$expected]"
runCheck
[ "$status" -eq 1 ] || fail "text including console, the default folder src: exit status $status"

# Every offence is named, in file and line order, whatever the spelling of
# the include: the lowest layer reaching the top one, a relative path, two
# in one file (lines 2 and 11), and the failure layer (just above system)
# reaching text.
file src/system/posix.cpp '#include "system/os.h"' '  #  include "run/run_sequence.h"'
file src/console/screen.cpp '#include "console/console.h"' '#include "../files/line_reader.h"' \
  '' '' '' '' '' '' '' '' '#include "convert/conversion.h"'
file src/failure/failure.cpp '#include "failure/failure.h"' '#include "text/text.h"'
runCheck src
[ "$status" -eq 1 ] || fail "five upward includes: exit status $status, expected 1"
printf '%s\n' \
  'src/console/screen.cpp:2: includes ../files/line_reader.h from a higher layer' \
  'src/console/screen.cpp:11: includes convert/conversion.h from a higher layer' \
  'src/failure/failure.cpp:2: includes text/text.h from a higher layer' \
  'src/system/posix.cpp:2: includes run/run_sequence.h from a higher layer' \
  'src/text/x.cpp:3: includes console/console.h from a higher layer' >"$scratch/expected"
cmp -s "$scratch/out" "$scratch/expected" || {
  fail "five upward includes: the lines differ"
  diff "$scratch/expected" "$scratch/out"
}

# Each of the four headers in each layer a run's end jumps over, in any
# spelling, and in the exempt files' neighbours, is named; upward includes
# are named beside them.
file src/text/y.cpp '// Text primitives.' '#include <cstdint>' '#include <string>'
file src/files/line_reader.cpp '#include "files/line_reader.h"' '# include <memory>'
file src/convert/step.cpp '#include <utility>' '  #  include <functional>  // a callback'
file src/run/run_sequence.h '#pragma once' '#include <vector>'
file src/run/run_sequence.cpp '#include "run/run_sequence.h"' '#include <string>'
file src/control/ending.cpp '#include <vector>'
runCheck src
[ "$status" -eq 1 ] || fail "headers in jumped layers: exit status $status, expected 1"
grep -v 'from a higher layer$' "$scratch/out" >"$scratch/jumped"
printf '%s\n' \
  "src/control/ending.cpp:1: includes <vector> in a layer a run's end jumps over" \
  "src/convert/step.cpp:2: includes <functional> in a layer a run's end jumps over" \
  "src/files/line_reader.cpp:2: includes <memory> in a layer a run's end jumps over" \
  "src/run/run_sequence.cpp:2: includes <string> in a layer a run's end jumps over" \
  "src/run/run_sequence.h:2: includes <vector> in a layer a run's end jumps over" \
  "src/text/y.cpp:3: includes <string> in a layer a run's end jumps over" >"$scratch/expected"
cmp -s "$scratch/jumped" "$scratch/expected" || {
  fail "headers in jumped layers: the lines differ"
  diff "$scratch/expected" "$scratch/jumped"
}
[ "$(grep -c 'from a higher layer$' "$scratch/out")" -eq 5 ] ||
  fail "headers in jumped layers: the five upward includes are not all named beside them"

# A source folder given by path, with a trailing slash, names files by it.
(cd "$scratch" && sh "$check" tree/src/ >"$scratch/out" 2>/dev/null)
status=$?
[ "$status" -eq 1 ] || fail "tree/src/: exit status $status, expected 1"
grep -qx 'tree/src/text/x.cpp:3: includes console/console.h from a higher layer' "$scratch/out" ||
  fail "tree/src/: printed [$(cat "$scratch/out")]"

# A missing folder is an error, never a pass.
runCheck no-such-folder
[ "$status" -eq 2 ] || fail "a missing folder: exit status $status, expected 2"

finish "layer check test passed"
