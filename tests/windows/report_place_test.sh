#!/bin/sh
# SPDX-License-Identifier: MIT
# The statement mode's reports on Windows' own terms, tolvek_m.exe under
# Wine: a report another program holds (a run from the settings file
# writing it, a viewer showing it) fails with 51 and keeps its bytes; a
# report name that is a link (a Unix symbolic link, which Wine shows as the
# file it leads to) is refused as one; a statement changed while it is
# converted leaves the old report; a report put in place is not hidden as
# its draft was, whether new or replacing one; in a folder, a report name
# that is another report's short name is refused for its own statement
# alone. Each leaves no draft behind.
# $1 runs the .exe (the Wine wrapper), $2 a scratch folder, $3 the Wine
# prefix, $4 Wine, $5 tolvek_m.exe, $6 hold_file.exe (tests/windows/helpers),
# $7 the examples folder. Exit status 77 (skipped) when the folder's file
# system keeps no DOS attributes for Wine, which the hidden draft needs;
# under CI (CI=true) that fails instead (tools/tier-lib.sh).
set -u
# shellcheck source=tools/tier-lib.sh
. "$(dirname "$0")/../../tools/tier-lib.sh"
run=$1
work=$2
prefix=$3
wine=$4
exe=$5
holder=$6
examples=$7
export LC_ALL=C.UTF-8
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
rm -rf "$work"
mkdir -p "$work"
failures=0
expected=$examples/expected.txt

fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# expectOutcome NAME EXPECTED-STATUS EXPECTED-LINES: the run in $work/NAME
# (its lines in NAME.out, its status in NAME.status) said that.
expectOutcome() {
  got=$(cat "$work/$1.out")
  [ "$got" = "$3" ] || fail "$1: the lines are [$got], expected [$3]"
  got=$(cat "$work/$1.status")
  [ "$got" = "$2" ] || fail "$1: exit status $got, expected $2"
}

# draftsIn FOLDER: the drafts of reports in FOLDER, a line each.
draftsIn() {
  find "$1" -maxdepth 1 -name '.tolvek_m-unfinished-report-*'
}

hasDraft() {
  [ -n "$(draftsIn "$1")" ]
}

# expectNoDraft NAME: no draft of a report is left in $work/NAME.
expectNoDraft() {
  if hasDraft "$work/$1"; then
    fail "$1: a draft is left: $(draftsIn "$work/$1")"
  fi
}

# expectBytes NAME FILE BYTES-FILE: FILE in $work/NAME holds the bytes of
# BYTES-FILE.
expectBytes() {
  cmp -s "$work/$1/$2" "$3" || fail "$1: $2 is not $(basename "$3")"
}

# convert NAME ARGUMENT...: the .exe in $work/NAME on the arguments.
convert() {
  name=$1
  shift
  (cd "$work/$name" && "$run" "$@" >"../$name.out" 2>"../$name.err")
  echo $? >"$work/$name.status"
}

# waitWhile PID COMMAND...: until COMMAND succeeds, while the process PID
# runs, for at most two minutes (a first start of Wine can take long);
# false when it never did.
waitWhile() {
  left=2400
  process=$1
  shift
  while [ "$left" -gt 0 ]; do
    "$@" && return 0
    kill -0 "$process" 2>/dev/null || return 1
    sleep 0.05
    left=$((left - 1))
  done
  return 1
}

printf 'old report\r\n' >"$work/old.txt"

# Another program holds the report: a run from the settings file writing it
# (for writing, shared with no one), or a viewer showing it (for reading,
# shared with everyone). The first keeps any other writer out, the second
# keeps Wine from putting a file over the report while it is open. Either
# way the statement fails with 51, "another run holds the file", and the
# report keeps its bytes.
for mode in writer reader; do
  name=held-$mode
  mkdir -p "$work/$name"
  cp "$examples/statement.htm" "$work/$name/r.htm"
  cp "$work/old.txt" "$work/$name/r.txt"
  mkfifo "$work/$name.gate"
  (cd "$work/$name" && exec "$wine" "$holder" r.txt "$mode" <"../$name.gate" >"../$name.holder") &
  holding=$!
  # Its standard input stays open, and it holds the file, until this ends.
  exec 3>"$work/$name.gate"
  if waitWhile "$holding" grep -qx held "$work/$name.holder"; then
    convert "$name" r.htm
    expectOutcome "$name" 51 "r.htm: failed with code 51 (report cannot be written: another run \
holds the file); the earlier report was left unchanged"
  else
    fail "$name: hold_file did not hold r.txt: $(cat "$work/$name.holder")"
  fi
  exec 3>&-
  wait "$holding"
  expectBytes "$name" r.txt "$work/old.txt"
  expectNoDraft "$name"
done

# The report's name is a symbolic link: it is refused as a link, never
# written through nor replaced.
mkdir -p "$work/link"
cp "$examples/statement.htm" "$work/link/r.htm"
cp "$work/old.txt" "$work/link/other.txt"
ln -s other.txt "$work/link/r.txt"
convert link r.htm
expectOutcome link 1 "r.htm: not converted: its report is a link"
[ -L "$work/link/r.txt" ] || fail "link: r.txt is no longer a link"
expectBytes link other.txt "$work/old.txt"
expectNoDraft link

# A statement changed while it is converted (here from Linux, past Wine's
# share modes, once its draft is there and its size and time are noted):
# the old report stays. The statement is some 80 MB, so that its
# conversion outlasts the change also on a loaded machine.
mkdir -p "$work/changed"
cp "$examples/statement.htm" "$work/changed/a.htm"
calls=$(grep -an '^[0-9][0-9]\.[0-9][0-9]\.' "$examples/statement.htm" | tail -n 1 | cut -d: -f1)
awk -v calls="$calls" '{ print } NR == calls + 0 { for (i = 0; i < 800000; i++) print }' \
  "$examples/statement.htm" >"$work/changed/b.htm"
cp "$work/old.txt" "$work/changed/b.txt"
(cd "$work/changed" && "$wine" "$exe" a.htm b.htm >../changed.out 2>../changed.err) &
converting=$!
if waitWhile "$converting" grep -q '^a.htm: done' "$work/changed.out" &&
  waitWhile "$converting" hasDraft "$work/changed"; then
  printf 'one more line\r\n' >>"$work/changed/b.htm"
else
  fail "changed: b.htm's draft never came"
fi
wait "$converting"
echo $? >"$work/changed.status"
expectOutcome changed 1 "a.htm: done
b.htm: not converted: the statement changed while it was converted; run again; the earlier \
report was left unchanged"
expectBytes changed b.txt "$work/old.txt"
expectBytes changed a.txt "$expected"
expectNoDraft changed

# In a folder: "BUDG~G5T.htm" is a file of its own, whose report name is the
# short name of "Budget 2026.txt", the report of "Budget 2026.htm" (Wine
# gives the same short names every time). That one statement is refused;
# "Budget 2026.htm" gets its report.
mkdir -p "$work/budget/f"
cp "$examples/statement.htm" "$work/budget/f/Budget 2026.htm"
cp "$examples/statement.htm" "$work/budget/f/BUDG~G5T.htm"
cp "$work/old.txt" "$work/budget/f/Budget 2026.txt"
convert budget f
expectOutcome budget 1 "BUDG~G5T.htm: not converted: its report would overwrite the report of \
Budget 2026.htm
Budget 2026.htm: done"
expectBytes budget "f/Budget 2026.txt" "$expected"
[ ! -e "$work/budget/f/BUDG~G5T.txt" ] || fail "budget: BUDG~G5T.txt was written"
expectNoDraft budget/f

# attributesOf NAME FILE: the DOS attributes Windows shows for FILE in
# $work/NAME (attrib's letters, before the path).
attributesOf() {
  (cd "$work/$1" && "$wine" attrib "$2" 2>/dev/null) | sed 's/[A-Z]:\\.*//' | tr -d ' \r\n'
}

# The draft is hidden, and its attribute would go with it through its
# rename: a report put in place, new or over an old one, is not hidden, and
# a run from the settings file (which refuses a hidden report) writes it
# next. Wine keeps the attribute in an extended attribute of the file; where
# the file system has none, nothing is ever hidden and this cannot be told.
mkdir -p "$work/hidden"
printf 'x\r\n' >"$work/hidden/probe.txt"
(cd "$work/hidden" && "$wine" attrib +h probe.txt >/dev/null 2>&1)
if attributesOf hidden probe.txt | grep -q H; then
  rm -f "$work/hidden/probe.txt"
  cp "$examples/statement.htm" "$work/hidden/new.htm"
  cp "$examples/statement.htm" "$work/hidden/old.htm"
  cp "$work/old.txt" "$work/hidden/old.txt"
  convert hidden new.htm old.htm
  expectOutcome hidden 0 "new.htm: done
old.htm: done"
  for report in new.txt old.txt; do
    shown=$(attributesOf hidden "$report")
    case $shown in
      *H*) fail "hidden: $report is hidden ($shown)" ;;
    esac
    expectBytes hidden "$report" "$expected"
  done
  printf 'old.htm\r\nold.txt\r\n' >"$work/hidden/tolvek_m.ini"
  convert hidden
  expectOutcome hidden 0 ""
  expectNoDraft hidden
else
  rm -rf "$work/hidden"
  skipped="the folder's file system keeps no DOS attributes for Wine (user extended attributes)"
fi

# A full disk while the reports are written: a small file system (a tmpfs,
# mounted by root) with one page left free once the statements and their
# old reports are on it. The bytes the statement mode keeps back find no
# room on their way to the disk, at the close (a report smaller than a
# block of 64 KiB) or between the writes (a larger one): code 61 either
# way, the old report as it was and no draft left.
mkdir -p "$work/full"
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=1m tmpfs "$work/full" 2>/dev/null; then
  trap 'umount "$work/full" 2>/dev/null' EXIT
  cp "$examples/statement.htm" "$work/full/small.htm"
  # The last call line 1,000 times more: a report of some 100 KB.
  calls=$(grep -an '^[0-9][0-9]\.[0-9][0-9]\.' "$examples/statement.htm" | tail -n 1 | cut -d: -f1)
  awk -v calls="$calls" '{ print } NR == calls + 0 { for (i = 0; i < 1000; i++) print }' \
    "$examples/statement.htm" >"$work/full/big.htm"
  cp "$work/old.txt" "$work/full/small.txt"
  cp "$work/old.txt" "$work/full/big.txt"
  # stat -f: the free blocks and their size.
  free=$(stat -f -c %a "$work/full")
  dd if=/dev/zero of="$work/full/filler" bs="$(stat -f -c %S "$work/full")" count=$((free - 1)) \
    2>/dev/null
  convert full small.htm big.htm
  expectOutcome full 1 "small.htm: failed with code 61 (report cannot be written: the disk is \
full); the earlier report was left unchanged
big.htm: failed with code 61 (report cannot be written: the disk is full); the earlier report \
was left unchanged"
  expectBytes full small.txt "$work/old.txt"
  expectBytes full big.txt "$work/old.txt"
  expectNoDraft full
  umount "$work/full"
  trap - EXIT
else
  fullSkipped="no tmpfs could be mounted (that needs root): the full disk's case was not run"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
if [ -n "${skipped:-}" ]; then
  skipTest "$skipped: the hidden draft's case was not run"
fi
if [ -n "${fullSkipped:-}" ]; then
  skipTest "$fullSkipped"
fi
echo "Windows report placement test passed"
