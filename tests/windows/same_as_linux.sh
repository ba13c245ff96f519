#!/bin/sh
# SPDX-License-Identifier: MIT
# The .exe under Wine and the Linux binary, run on the same inputs, leave the
# same files byte for byte (report, settings, statement), the same standard
# output and error, and the same exit status. The inputs are the fuzz corpus
# and regressions, read as the fuzz target reads them: a first byte of 0
# puts the rest into s.htm under the settings "s.htm" "r.txt"; a first byte
# n puts the next n bytes into tolvek_m.ini and the rest into s.htm. Inputs
# that plan a fault on the in-memory backend (first byte FFh) are left out,
# and so are those whose settings could lead out of the folder or to a
# device (staysIn) and the kept findings each host answers its own way
# (hostsDiffer).
# $1 the Linux converter, $2 the wrapper that runs the .exe, $3 a scratch
# folder, then the input folders.
set -u
linux=$1
windows=$2
work=$3
shift 3
if [ ! -x "$linux" ]; then
  echo "no Linux converter at $linux: build the dev preset first" >&2
  exit 1
fi
rm -rf "$work"
mkdir -p "$work"
failures=0
cases=0

# lay INPUT FOLDER: the input file as a settings file and a statement.
lay() {
  first=$(od -An -tu1 -N1 "$1" | tr -d ' ')
  mkdir -p "$2"
  if [ -z "$first" ] || [ "$first" = 0 ]; then
    printf 's.htm\r\nr.txt\r\n' >"$2/tolvek_m.ini"
    tail -c +2 "$1" >"$2/s.htm"
  else
    tail -c +2 "$1" | head -c "$first" >"$2/tolvek_m.ini"
    tail -c +$((first + 2)) "$1" >"$2/s.htm"
  fi
}

# staysIn INPUT: whether the settings the input gives keep both converters
# in their folders and off the host's devices. Settings that might lead from
# a root (/, \, a drive), up by "..", or to a printer or serial port are
# never run: the binaries would write outside the scratch folder or wait on
# a real port (tests/sweep/replay_real_test.cpp checks the fake on them).
staysIn() {
  first=$(od -An -tu1 -N1 "$1" | tr -d ' ')
  if [ -z "$first" ] || [ "$first" = 0 ]; then
    return 0
  fi
  ! tail -c +2 "$1" | head -c "$first" | tr '\r' '\n' |
    LC_ALL=C grep -aqiE '^[/\\]|^[a-z]:|\.\.|(lpt[1-3]|com[12]):'
}

# hostsDiffer INPUT: whether the input is a kept finding whose names the two
# systems answer with errors of their own, which each backend maps as its
# host's (the rules leave that to it): an empty name is no such file on
# Linux (53) and a missing path on Windows (76), and a new file by a
# folder's spelling (r.txt//) is refused as access on Linux (75) and as a
# missing path on Windows (76).
hostsDiffer() {
  case $(basename "$1") in
    report-name-begins-with-nul | report-name-ends-with-slashes) return 0 ;;
  esac
  return 1
}

# runIn FOLDER CONVERTER: in a new session (no terminal), nothing on
# standard input; the streams and the status go beside the folder. Under
# C.UTF-8: without a console the .exe writes its rows in UTF-8 whatever the
# locale, the Linux binary in the locale's character set.
runIn() {
  (cd "$1" && LC_ALL=C.UTF-8 setsid -w "$2" </dev/null >"$1.out" 2>"$1.err")
  echo $? >"$1.status"
}

for folder in "$@"; do
  for input in "$folder"/*; do
    [ -f "$input" ] || continue
    [ "$(basename "$input")" = README.md ] && continue  # what the folder is for
    [ "$(od -An -tu1 -N1 "$input" | tr -d ' ')" = 255 ] && continue
    staysIn "$input" || continue
    hostsDiffer "$input" && continue
    name=$(basename "$input")
    cases=$((cases + 1))
    lay "$input" "$work/$name.linux"
    lay "$input" "$work/$name.windows"
    runIn "$work/$name.linux" "$linux"
    runIn "$work/$name.windows" "$windows"
    for part in "" .out .err .status; do
      if ! diff -r "$work/$name.linux$part" "$work/$name.windows$part" >/dev/null 2>&1; then
        echo "FAIL $name: ${part:-files} differ"
        diff -r "$work/$name.linux$part" "$work/$name.windows$part" | head -5
        failures=$((failures + 1))
      fi
    done
  done
done

if [ "$cases" -eq 0 ]; then
  echo "no inputs found in: $*"
  exit 1
fi
if [ "$failures" -ne 0 ]; then
  echo "$failures difference(s) in $cases inputs"
  exit 1
fi
echo "the .exe and the Linux binary agree on $cases inputs"
