#!/bin/sh
# SPDX-License-Identifier: MIT
# Starts the Wine server for the tests' prefix, detached from our streams,
# to stay up until 60 seconds after its last program: each start of a
# program is then ten times quicker. Runs as the fixture of every Wine
# test, so alone: starting a server while a program starts can fail that
# program. A server already running is kept as it is.
# $1 the Wine prefix, $2 the Wine server.
WINEPREFIX=$1 "$2" --persistent=60 </dev/null >/dev/null 2>&1
exit 0
