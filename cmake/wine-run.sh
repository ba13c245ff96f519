#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a Windows program of the cross build under Wine: Wine's own folder
# (prefix) in the build tree, no Wine chatter, no Mono or Gecko installers.
# Keeps the working folder, standard input, the two output streams apart and
# the exit status.
#
# The first programs of a Wine session start Wine's own background programs
# (services, device host), which inherit their standard streams and live as
# long as the session. A test runner that reads a program's output through a
# pipe would wait for them too, so when the output is no terminal the
# program writes into files that are copied out after it ends.
# Usage: wine-run.sh PREFIX WINE PROGRAM [ARGUMENT...]
export WINEPREFIX="$1"
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml='
wine=$2
shift 2
if [ -t 1 ] && [ -t 2 ]; then
  exec "$wine" "$@"
fi
out=$(mktemp "${TMPDIR:-/tmp}/wine-run-out.XXXXXX")
err=$(mktemp "${TMPDIR:-/tmp}/wine-run-err.XXXXXX")
"$wine" "$@" >"$out" 2>"$err"
status=$?
cat "$out"
cat "$err" >&2
rm -f "$out" "$err"
exit "$status"
