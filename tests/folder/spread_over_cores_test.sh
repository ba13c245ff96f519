#!/bin/sh
# SPDX-License-Identifier: MIT
# A folder spread over several cores, as the manual page says to do it:
#   find DIR -maxdepth 1 -iname '*.htm' -print0 |
#     xargs -0 -P "$(nproc)" -n 100 tolvek_m --
# here with four workers on 1,000 statements that differ from each other.
# Every report must equal the one a lone run writes for that statement
# (tolvek_m -- ONE.htm, in a folder of its own); two spreads at once on
# disjoint statements of one folder must both do every statement (they
# never hold each other off); two spreads at once on the same statements
# must never leave a torn report (each is the lone run's afterwards), while
# an outcome may say the other run held the file.
#
#   spread_over_cores_test.sh CONVERTER
#
# Exit status 0 passed, 1 failed, 77 skipped (a tool is missing; under CI,
# CI=true, that fails instead: tools/tier-lib.sh).
set -u
# shellcheck source=tools/tier-lib.sh
. "$(dirname "$0")/../../tools/tier-lib.sh"

# The outcome lines are read in English: none of the caller's locale
# variables reaches the converter.
for variable in $(env | sed -n 's/^\(LANG\|LANGUAGE\|LOCPATH\|LC_[A-Z_]*\)=.*/\1/p'); do
  unset "$variable"
done
export LC_ALL=C

converter=${1:-}
[ -f "$converter" ] || skipTest "no converter $converter (not built)"
case $converter in /*) ;; *) converter=$(pwd)/$converter ;; esac
for tool in find xargs awk cmp diff; do
  command -v "$tool" >/dev/null || skipTest "$tool is missing"
done
examples=$(CDPATH='' cd -- "$(dirname "$0")/../../examples" && pwd)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tolvek_m-spread-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
not() { ! "$@"; }
check() {
  what=$1
  shift
  if "$@"; then
    echo "ok   $what"
  else
    echo "FAIL $what"
    failures=$((failures + 1))
  fi
}

# 1,000 statements, S0000.htm to S0999.htm, from the example: statement N
# has the number column of its calls made of N, and drops the last N % 7
# calls, so that no two reports are alike and their sizes differ.
mkdir "$scratch/statements"
LC_ALL=C awk -v folder="$scratch/statements" '
  BEGIN { RS = "\r\n"; ORS = "\r\n" }
  { line[NR] = $0
    if (substr($0, 3, 1) == "." && substr($0, 6, 1) == "." && substr($0, 14, 1) == ":" &&
        substr($0, 17, 1) == ":") calls[++count] = NR }
  END {
    for (n = 0; n < 1000; n++) {
      file = sprintf("%s/S%04d.htm", folder, n)
      last = calls[count - n % 7]
      for (i = 1; i <= NR; i++) {
        if (i > last && i <= calls[count]) continue
        text = line[i]
        if (i >= calls[1] && i <= last)
          text = substr(text, 1, 21) sprintf("%07d%04d", n, i) substr(text, 33)
        print text > file
      }
      close(file)
    }
  }' "$examples/statement.htm"
count=$(find "$scratch/statements" -name '*.htm' | wc -l)
check "1,000 statements made" [ "$count" -eq 1000 ]
check "neighbouring statements differ" \
  not cmp -s "$scratch/statements/S0000.htm" "$scratch/statements/S0001.htm"

# The lone run's report of each, one process per statement.
cp -R "$scratch/statements" "$scratch/lone"
(
  cd "$scratch/lone" || exit 1
  for statement in *.htm; do
    "$converter" -- "$statement" >/dev/null 2>&1 </dev/null || echo "$statement" >>../lone-failed
  done
)
check "every lone run is done" [ ! -e "$scratch/lone-failed" ]

copyOf() { # folder: a fresh copy of the statements
  rm -rf "${1:?}"
  cp -R "$scratch/statements" "$1"
}
# spread FOLDER OUTPUT [find's further tests...]: the manual's recipe with
# four workers; its outcome lines into OUTPUT, its status into OUTPUT.status.
spread() {
  folder=$1
  output=$2
  shift 2
  (
    find "$folder" -maxdepth 1 -iname '*.htm' "$@" -print0 |
      xargs -0 -P 4 -n 100 "$converter" -- >"$output" 2>"$output.err"
    echo $? >"$output.status"
  )
}
# reportsAsLone FOLDER: the folder holds what the lone runs' folder holds,
# file for file: the same statements, every report the lone run's, and no
# draft or other file left over.
reportsAsLone() { diff -r -q "$scratch/lone" "$1"; }
# outcomesOnly FILE COUNT PATTERN: COUNT outcome lines, every one matching
# PATTERN (an extended regular expression for what follows "NAME: ").
# (Each statement's name is its own among the run's: its line names it alone.)
outcomesOnly() {
  grep -Ev "^S[0-9]{4}\.htm: ($3)\$" "$1" | sed 's/^/     unexpected: /'
  [ "$(wc -l <"$1")" -eq "$2" ] && ! grep -Eqv "^S[0-9]{4}\.htm: ($3)\$" "$1"
}

copyOf "$scratch/spread"
spread "$scratch/spread" "$scratch/spread.out"
check "the spread ends with status 0" [ "$(cat "$scratch/spread.out.status")" -eq 0 ]
check "the spread does all 1,000 statements" outcomesOnly "$scratch/spread.out" 1000 'done'
check "the spread writes the lone runs' reports" reportsAsLone "$scratch/spread"

# Two spreads at once, on the two halves of one folder.
copyOf "$scratch/halves"
spread "$scratch/halves" "$scratch/first.out" -name 'S0[0-4]*' &
firstHalf=$!
spread "$scratch/halves" "$scratch/second.out" -name 'S0[5-9]*' &
secondHalf=$!
wait "$firstHalf" "$secondHalf"
for half in first second; do
  check "the $half half ends with status 0" [ "$(cat "$scratch/$half.out.status")" -eq 0 ]
  check "the $half half does its 500 statements" outcomesOnly "$scratch/$half.out" 500 'done'
done
check "the two halves write the lone runs' reports" reportsAsLone "$scratch/halves"

# Two spreads at once on the same statements, three times over: no report
# is ever torn or mixed, whichever run's rename comes last. An outcome may
# say the other run was in the way: it held a file (code 51, the earlier
# report kept). A report the other run replaced, whose freed file number
# came back for a later report, is no reason to refuse that one.
held='failed with code 51 \(.*\)(; the earlier report was left unchanged)?'

round=1
while [ "$round" -le 3 ]; do
  copyOf "$scratch/same"
  spread "$scratch/same" "$scratch/one.out" &
  one=$!
  spread "$scratch/same" "$scratch/other.out" &
  other=$!
  wait "$one" "$other"
  for run in one other; do
    check "round $round, run $run: every outcome done or held off" \
      outcomesOnly "$scratch/$run.out" 1000 "done|$held"
  done
  check "round $round: every report is the lone run's" reportsAsLone "$scratch/same"
  echo "     round $round: $(cat "$scratch/one.out" "$scratch/other.out" | grep -vc ': done$')" \
    "of the 2,000 outcomes not done"
  round=$((round + 1))
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
