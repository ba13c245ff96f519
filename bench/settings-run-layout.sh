#!/bin/sh
# SPDX-License-Identifier: MIT
# Lists the converter's functions that a run from the settings file executes
# outside the code cmake/settings-run-first.ld places together at the head
# of the text (between its marks tolvek_settings_run_start and _end), so
# that the list there can be brought up to date when the run comes to call
# something new. Runs the
# converter under callgrind (valgrind) on the example, in a scratch copy,
# and on every further folder given (each holding a tolvek_m.ini and what
# it names, as bench_table's run folders do: build/bench/data/1M/0-converter).
# Usage: sh bench/settings-run-layout.sh CONVERTER [FOLDER...]
# Prints one line per function outside the section and exits 1 when there
# is any, 0 when there is none.
set -eu
if [ $# -lt 1 ]; then
  echo "usage: sh bench/settings-run-layout.sh CONVERTER [FOLDER...]" >&2
  exit 2
fi
for tool in valgrind callgrind_annotate nm; do
  if ! command -v "$tool" >/dev/null; then
    echo "settings-run-layout: $tool is missing (valgrind, binutils)" >&2
    exit 2
  fi
done
root=$(cd "$(dirname "$0")/.." && pwd)
converter=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
marks=$(nm "$converter" | awk '
  $3 == "tolvek_settings_run_start" { start = $1 }
  $3 == "tolvek_settings_run_end" { end = $1 }
  END { if (start != "" && end != "") print start, end }')
if [ -z "$marks" ]; then
  echo "settings-run-layout: $converter has no marks of cmake/settings-run-first.ld" >&2
  exit 2
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/example"
cp "$root/examples/statement.htm" "$root/examples/tolvek_m.ini" "$scratch/example/"
executed="$scratch/executed"
: >"$executed"
run=0
for folder in "$scratch/example" "$@"; do
  run=$((run + 1))
  (cd "$folder" && valgrind --tool=callgrind --callgrind-out-file="$scratch/out.$run" \
    --log-file="$scratch/log.$run" "$converter" >/dev/null 2>&1) || true
  # Each function of the converter's own file, as "NAME [FILE]" ends.
  callgrind_annotate --threshold=100 "$scratch/out.$run" 2>/dev/null |
    awk -v file="[$converter]" '
      index($0, file) == length($0) - length(file) + 1 {
        line = substr($0, 1, length($0) - length(file) - 1)
        sub(/^ *[0-9,]+ +\([ 0-9.%]+\) +/, "", line)
        sub(/^\?\?\?:/, "", line)
        print line
      }' >>"$executed"
done
# The C start files' own functions (_start and the like) are no code of
# the converter's sources, and stay where the linker puts them.
nm -C --defined-only "$converter" | awk -v marks="$marks" '
  function hex(text,    value, i) {
    value = 0
    for (i = 1; i <= length(text); ++i) {
      value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
    }
    return value
  }
  BEGIN {
    split(marks, m, " ")
    start = hex(m[1])
    end = hex(m[2])
    split("_start _init _fini frame_dummy register_tm_clones deregister_tm_clones " \
          "__do_global_dtors_aux", startFiles, " ")
    for (i in startFiles) {
      skip[startFiles[i]] = 1
    }
  }
  FNR == NR { want[$0] = 1; next }
  $2 ~ /^[tTwW]$/ {
    address = hex($1)
    name = $0
    sub(/^[0-9a-f]+ [a-zA-Z] /, "", name)
    if ((name in want) && !(name in skip) && (address < start || address >= end) && !(name in seen)) {
      seen[name] = 1
      print name
      outside = 1
    }
  }
  END { exit outside ? 1 : 0 }' "$executed" -
