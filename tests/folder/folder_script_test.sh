#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a folder script, which hands its folder to "tolvek_m FOLDER", on
# prepared folders of statements and checks its outcome lines, its exit
# status, the reports it leaves (against a run of the converter by hand on
# the same statement) and that no tolvek_m.ini of the user's is written or
# changed, interrupted or not. What the real converter cannot be made to do
# on demand (refuse to start, fail at a chosen location) is judged by the
# same code in the unit tests (tests/unit/statement_mode/outcome_test.cpp).
#
#   folder_script_test.sh posix SCRIPT CONVERTER        tolvek_m-folder
#   folder_script_test.sh cmd SCRIPT CONVERTER.exe WINE tolvek_m-folder.cmd
#
# Exit status 0 passed, 1 failed, 77 skipped (a tool is missing; under CI,
# CI=true, that fails instead: tools/tier-lib.sh).
set -u
# shellcheck source=tools/tier-lib.sh
. "$(dirname "$0")/../../tools/tier-lib.sh"

# The outcome lines are checked in English: none of the caller's locale
# variables reaches the script or the converter.
for variable in $(env | sed -n 's/^\(LANG\|LANGUAGE\|LOCPATH\|LC_[A-Z_]*\)=.*/\1/p'); do
  unset "$variable"
done
export LC_ALL=C

mode=$1
script=$2
converter=$3
wine=${4:-}

[ -f "$script" ] || skipTest "no script $script"
[ -f "$converter" ] || skipTest "no converter $converter (not built)"
case $converter in /*) ;; *) converter=$(pwd)/$converter ;; esac
command -v iconv >/dev/null || skipTest "iconv is missing"
if [ "$mode" = cmd ]; then
  if [ -z "$wine" ] || ! command -v "$wine" >/dev/null; then
    skipTest "Wine is not installed"
  fi
fi

here=$(CDPATH='' cd -- "$(dirname "$0")" && pwd)
examples=$here/../../examples

failures=0
check() {
  what=$1
  shift
  if "$@"; then
    echo "ok   $what"
  else
    echo "FAIL $what"
    failures=$((failures + 1))
    return 1
  fi
}
# notHere REASON: a part of the test cannot run here; under CI that fails.
# Elsewhere the rest runs, and the test then reports itself skipped (77),
# not passed, naming what it left out.
notHere() {
  if strict; then
    echo "FAIL $1 (under CI, CI=true, nothing is skipped)"
    failures=$((failures + 1))
  else
    echo "skip $1"
    notRunHere="${notRunHere:+$notRunHere; }$1"
  fi
}
same() { cmp -s "$1" "$2"; }
absent() { [ ! -e "$1" ] && [ ! -L "$1" ]; }
# startOf PART WHOLE: PART is a proper, non-empty start of WHOLE.
startOf() {
  size=$(wc -c <"$1")
  [ "$size" -gt 0 ] && [ "$size" -lt "$(wc -c <"$2")" ] &&
    dd bs="$size" count=1 <"$2" 2>/dev/null | cmp -s - "$1"
}
# noDraftIn FOLDER: no report the converter was still writing is left there.
noDraftIn() { [ -z "$(find "$1" -name '.tolvek_m-unfinished-report-*')" ]; }
stopped() { [ -n "$1" ] && ! kill -0 "$1" 2>/dev/null; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tolvek_m-folder-test.XXXXXX")
chmod 755 "$scratch"
cleanUp() {
  # Wine's server outlives the last program a while and keeps writing in
  # the prefix; stop it before the prefix goes.
  if [ -d "$scratch/prefix" ]; then
    server=$(command -v wineserver || echo /usr/lib/wine/wineserver)
    # shellcheck disable=SC2086
    HOME=$scratch/home WINEPREFIX=$scratch/prefix $runAs "$server" -k 2>/dev/null
    # shellcheck disable=SC2086
    HOME=$scratch/home WINEPREFIX=$scratch/prefix $runAs "$server" -w 2>/dev/null
  fi
  chmod -R u+rwx "$scratch" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanUp EXIT

# Root reads every file, so the unreadable statement needs another user:
# as root the script runs as nobody, given the scratch folder.
runAs=''
unreadable=yes
if [ "$(id -u)" -eq 0 ]; then
  if command -v setpriv >/dev/null; then
    runAs='setpriv --reuid=65534 --regid=65534 --clear-groups'
  else
    unreadable=no
    notHere "the unreadable statement: as root it needs setpriv (package util-linux)"
  fi
fi

# Statement texts, written in UTF-8 here and stored in Windows-1251.
label=' 495-123-45-67'
other=' 495-765-43-21'
# A read-only report is refused so, with what to do.
readOnly='failed with code 75 (report cannot be written: it is read-only: clear its read-only mark, or delete it)'
# A statement with the other telephone in its call sheet is refused so.
refused='refused: the telephone numbers differ: 495-123-45-67 in the head, 495-765-43-21 in the call sheet'
call='01.01.2026 10:00:00  4951112233 1   01     120      2.00   0.00  0.00     12.00'
# The head ends at line 29; the call-sheet title must come after it, or its
# label would count as the head's.
statementText() { # telephone in the call-sheet title
  printf '%s\r\n' 'ООО "Связь"' "Телефон:$label" 'Абонент: Иванов И. И.' 'Адрес: Москва' \
    'Договор 17' 'Тариф: городской' 'СВЕДЕНИЯ О РАСЧЕТАХ ЗА УСЛУГИ СВЯЗИ ЗА ЯНВАРЬ 2026 ГОДА'
  line=8
  while [ "$line" -le 35 ]; do
    printf '<p>%s</p>\r\n' "$line"
    line=$((line + 1))
  done
  printf '%s\r\n' "Ведомость разговоров. Телефон:$1" "$call"
}
# The forms a statement can be saved in: as operators save them (cp1251, CR
# LF), and the ones the converter reads as a near-empty page, but for cr
# (old Macintosh line ends), which it reads as well as CR LF.
statement() { # file, telephone in the call-sheet title, form
  case ${3:-cp1251} in
    cp1251) statementText "$2" | iconv -f UTF-8 -t CP1251 ;;
    cr) statementText "$2" | iconv -f UTF-8 -t CP1251 | tr -d '\n' ;;
    lf) statementText "$2" | iconv -f UTF-8 -t CP1251 | tr -d '\r' ;;
    oneline) statementText "$2" | iconv -f UTF-8 -t CP1251 | tr -d '\r\n' ;;
    utf8) statementText "$2" ;;
    utf8-lf) statementText "$2" | tr -d '\r' ;;
  esac >"$1"
}
statement "$scratch/good.fixture" "$label"
statement "$scratch/mismatch.fixture" "$other"
# Some 17 MB: a statement whose conversion takes long enough for a signal to
# come in the middle of it.
{
  statementText "$label" | iconv -f UTF-8 -t CP1251
  awk -v line="$call" 'BEGIN { for (i = 0; i < 200000; i++) printf "%s\r\n", line }'
} >"$scratch/big.fixture"
for form in cr lf oneline utf8 utf8-lf; do
  statement "$scratch/$form.fixture" "$label" "$form"
done
printf 'user settings\r\nmine.htm\r\nmine.txt\r\n' >"$scratch/user.ini"
printf 'old report\r\n' >"$scratch/old.txt"

winPath() { printf 'Z:%s' "$1" | tr / \\\\; }

if [ "$mode" = cmd ]; then
  # Wine wants a prefix of the user's own; a fresh one keeps other runs out.
  mkdir "$scratch/home" "$scratch/prefix"
  [ -z "$runAs" ] || chown 65534:65534 "$scratch/home" "$scratch/prefix"
fi
wineRun() {
  # shellcheck disable=SC2086 # $runAs is a command prefix or nothing
  HOME=$scratch/home WINEPREFIX=$scratch/prefix WINEDEBUG=-all $runAs \
    env ${TOLVEK_M_FOR_TEST:+TOLVEK_M="$(winPath "$TOLVEK_M_FOR_TEST")"} "$wine" "$@"
}

# The script as a user finds it: the .cmd beside tolvek_m.exe as in the zip.
# The copies are also what the other user runs by hand, wherever the
# originals are.
bin=$scratch/bin
mkdir "$bin"
if [ "$mode" = cmd ]; then
  cp "$script" "$bin/tolvek_m-folder.cmd"
  cp "$converter" "$bin/tolvek_m.exe"
  converter=$bin/tolvek_m.exe
else
  cp "$script" "$bin/tolvek_m-folder"
  cp "$converter" "$bin/tolvek_m"
  converter=$bin/tolvek_m
  chmod 755 "$bin/tolvek_m-folder"
fi

# Runs the converter by hand on one fixture; prints the report's path.
byHand() { # fixture name, expected exit status
  hand=$scratch/hand-$1
  mkdir "$hand"
  cp "$scratch/$1.fixture" "$hand/statement.htm"
  printf 'statement.htm\r\nreport.txt\r\n' >"$hand/tolvek_m.ini"
  if [ "$mode" = cmd ]; then
    [ -z "$runAs" ] || chown -R 65534:65534 "$hand"
    (cd "$hand" && wineRun "$converter" </dev/null >/dev/null 2>&1)
  else
    (cd "$hand" && "$converter" </dev/null >/dev/null 2>&1)
  fi
  status=$?
  check "by hand, $1 ends with status $2" [ "$status" -eq "$2" ]
}
byHand good 0
byHand mismatch 1
[ "$mode" != posix ] || byHand big 0
goodReport=$scratch/hand-good/REPORT.TXT
mismatchReport=$scratch/hand-mismatch/REPORT.TXT
check "by hand, the good statement yields a report" [ -s "$goodReport" ]

caller=$scratch/caller
tmp=$scratch/tmp
mkdir "$caller" "$tmp"
cp "$scratch/user.ini" "$caller/tolvek_m.ini"

# Runs the folder script with the arguments given, from $caller; leaves
# the exit status in $status and the outcome lines in $scratch/out.
runScript() {
  if [ "$mode" = cmd ]; then
    set -- "$(winPath "$bin/tolvek_m-folder.cmd")" "$@"
    (cd "$caller" && wineRun cmd /c "$@" </dev/null >"$scratch/out.raw" 2>"$scratch/err")
  else
    (
      cd "$caller" || exit 99
      if [ -n "${fileLimit:-}" ]; then
        # A disk that fills up: a write past the limit fails instead of
        # killing the writer.
        trap '' XFSZ
        ulimit -f "$fileLimit"
      fi
      # shellcheck disable=SC2086
      exec $runAs env TMPDIR="$tmp" LC_ALL=C ${TOLVEK_M_FOR_TEST:+TOLVEK_M="$TOLVEK_M_FOR_TEST"} \
        "$bin/tolvek_m-folder" "$@"
    ) </dev/null >"$scratch/out.raw" 2>"$scratch/err"
  fi
  status=$?
  tr -d '\r' <"$scratch/out.raw" | LC_ALL=C sort >"$scratch/out"
}
folderArg() { if [ "$mode" = cmd ]; then winPath "$1"; else printf '%s' "$1"; fi; }
expect() { printf '%s\n' "$@" | LC_ALL=C sort >"$scratch/expected"; }
noTemporaryLeft() {
  if [ "$mode" = cmd ]; then
    [ -z "$(find "$scratch/prefix/drive_c" -name 'tolvek_m-folder.*' 2>/dev/null)" ]
  else
    [ -z "$(ls -A "$tmp")" ]
  fi
}

# --- A month's folder: good, refused and failing statements, and others.
# The folder's own name holds ".htm", which must not confuse the settings.
month="$scratch/jan 2026.htm"
mkdir "$month" "$month/old.htm"
cp "$scratch/good.fixture" "$month/good.htm"
cp "$scratch/good.fixture" "$month/UPPER.HTM"
cp "$scratch/good.fixture" "$month/with space.htm"
cp "$scratch/mismatch.fixture" "$month/mismatch.htm"
cp "$scratch/good.fixture" "$month/locked.htm"
cp "$scratch/old.txt" "$month/locked.txt"
cp "$scratch/user.ini" "$month/tolvek_m.ini"
printf 'notes\r\n' >"$month/notes.txt"
cp "$scratch/good.fixture" "$month/page.xhtml"
expect 'good.htm: done' 'UPPER.HTM: done' 'with space.htm: done' "mismatch.htm: $refused" \
  "locked.htm: $readOnly"
if [ "$unreadable" = yes ]; then
  cp "$scratch/good.fixture" "$month/unreadable.htm"
  printf 'unreadable.htm: failed with code 75 (statement cannot be read)\n' >>"$scratch/expected"
fi
if [ "$mode" = posix ]; then
  # Wine does not list a dangling link, Linux does.
  ln -s "$scratch/nowhere.htm" "$month/gone.htm"
  printf 'gone.htm: failed with code 53 (statement not found)\n' >>"$scratch/expected"
fi
LC_ALL=C sort -o "$scratch/expected" "$scratch/expected"
[ -z "$runAs" ] || chown -R 65534:65534 "$scratch/caller" "$scratch/tmp" "$month"
chmod 444 "$month/locked.txt"
[ "$unreadable" = no ] || chmod 000 "$month/unreadable.htm"

runScript "$(folderArg "$month")"
check "month: exit status 1 (some not done)" [ "$status" -eq 1 ]
check "month: one outcome line per statement" same "$scratch/out" "$scratch/expected" ||
  diff "$scratch/expected" "$scratch/out"
for name in good UPPER 'with space'; do
  check "month: $name.txt is the report made by hand" same "$month/$name.txt" "$goodReport"
done
check "by hand, the refused statement leaves a partial report" [ -s "$mismatchReport" ]
check "month: no report for the refused statement" absent "$month/mismatch.txt"
check "month: the read-only report is unchanged" same "$month/locked.txt" "$scratch/old.txt"
check "month: no report for the unreadable statement" absent "$month/unreadable.txt"
check "month: no report for the dangling link" absent "$month/gone.txt"
check "month: no report for the folder named old.htm" absent "$month/old.txt"
check "month: the user's tolvek_m.ini in the folder is unchanged" same "$month/tolvek_m.ini" "$scratch/user.ini"
check "month: the user's tolvek_m.ini where it ran is unchanged" same "$caller/tolvek_m.ini" "$scratch/user.ini"
check "month: the statements are unchanged" same "$month/good.htm" "$scratch/good.fixture"
check "month: page.xhtml is no statement" absent "$month/page.txt"
check "month: the private folder is gone" noTemporaryLeft
listing() { (cd "$1" && LC_ALL=C ls -A); }
{
  printf '%s\n' good.htm good.txt UPPER.HTM UPPER.txt 'with space.htm' 'with space.txt' \
    mismatch.htm locked.htm locked.txt old.htm tolvek_m.ini notes.txt page.xhtml
  [ "$unreadable" = no ] || echo unreadable.htm
  [ "$mode" = cmd ] || echo gone.htm
} | LC_ALL=C sort >"$scratch/expected.listing"
listing "$month" >"$scratch/listing"
check "month: the folder holds the statements, their reports and nothing more" \
  same "$scratch/listing" "$scratch/expected.listing" || diff "$scratch/expected.listing" "$scratch/listing"

# --- A folder of good statements only, without a tolvek_m.ini of its own.
# A hidden statement is one like the others (under Wine, a name that starts
# with a dot is a hidden file, which cmd's for leaves out).
fine=$scratch/fine
mkdir "$fine"
cp "$scratch/good.fixture" "$fine/a.htm"
cp "$scratch/good.fixture" "$fine/b.Htm"
cp "$scratch/good.fixture" "$fine/.hidden.htm"
[ -z "$runAs" ] || chown -R 65534:65534 "$fine"
runScript "$(folderArg "$fine")"
expect 'a.htm: done' 'b.Htm: done' '.hidden.htm: done'
check "fine: exit status 0" [ "$status" -eq 0 ]
check "fine: all done" same "$scratch/out" "$scratch/expected" || diff "$scratch/expected" "$scratch/out"
check "fine: b.txt is the report made by hand" same "$fine/b.txt" "$goodReport"
check "fine: .hidden.txt is the report made by hand" same "$fine/.hidden.txt" "$goodReport"
check "fine: no tolvek_m.ini left in the folder" absent "$fine/tolvek_m.ini"
check "fine: the private folder is gone" noTemporaryLeft

# --- Reports that would overwrite something: two statements whose names
# differ only in letter case write one report, and a report's name can be a
# link to a statement or to another report. Each such statement is named and
# nothing is written for it; the rest are converted.
collide=$scratch/collide
mkdir "$collide"
cp "$scratch/good.fixture" "$collide/alone.htm"
cp "$scratch/good.fixture" "$collide/same.htm"
cp "$scratch/good.fixture" "$collide/same.HTM"
expect 'alone.htm: done' \
  'same.htm: not converted: its report would overwrite the report of same.HTM' \
  'same.HTM: not converted: its report would overwrite the report of same.htm'
if [ "$mode" = posix ]; then
  # cmd cannot tell two names of one file apart, and Wine shows a link as
  # the file it leads to.
  cp "$scratch/good.fixture" "$collide/linked.htm"
  ln -s alone.htm "$collide/linked.txt"
  cp "$scratch/good.fixture" "$collide/self.htm"
  ln -s self.htm "$collide/self.txt"
  cp "$scratch/good.fixture" "$collide/hard.htm"
  cp "$scratch/mismatch.fixture" "$collide/other.htm"
  ln "$collide/other.htm" "$collide/hard.txt"
  cp "$scratch/good.fixture" "$collide/one.htm"
  cp "$scratch/good.fixture" "$collide/two.htm"
  cp "$scratch/old.txt" "$collide/two.txt"
  ln -s two.txt "$collide/one.txt"
  # A report name that is a link is never written through, whatever it
  # leads to: first.txt leads to second.txt, which is not there yet.
  cp "$scratch/good.fixture" "$collide/first.htm"
  cp "$scratch/mismatch.fixture" "$collide/second.htm"
  ln -s second.txt "$collide/first.txt"
  # The folder's settings file is no statement, but the user's all the same.
  printf 'somebody.htm\r\nelse.txt\r\n' >"$collide/tolvek_m.ini"
  cp "$scratch/good.fixture" "$collide/settings.htm"
  ln -s tolvek_m.ini "$collide/settings.txt"
  printf '%s\n' 'linked.htm: not converted: its report would overwrite alone.htm' \
    'settings.htm: not converted: its report would overwrite tolvek_m.ini' \
    'self.htm: not converted: its report would overwrite the statement itself' \
    'hard.htm: not converted: its report would overwrite other.htm' "other.htm: $refused" \
    'one.htm: not converted: its report is a link' 'two.htm: done' \
    'first.htm: not converted: its report is a link' "second.htm: $refused" \
    >>"$scratch/expected"
  LC_ALL=C sort -o "$scratch/expected" "$scratch/expected"
fi
[ -z "$runAs" ] || chown -R -h 65534:65534 "$collide"
runScript "$(folderArg "$collide")"
check "collide: exit status 1 (some not converted)" [ "$status" -eq 1 ]
check "collide: one outcome line per statement" same "$scratch/out" "$scratch/expected" ||
  diff "$scratch/expected" "$scratch/out"
check "collide: no report for the two statements named alike" absent "$collide/same.txt"
check "collide: alone.txt is the report made by hand" same "$collide/alone.txt" "$goodReport"
if [ "$mode" = posix ]; then
  check "collide: the statement linked to is unchanged" same "$collide/alone.htm" "$scratch/good.fixture"
  check "collide: the statement that is its own report is unchanged" \
    same "$collide/self.htm" "$scratch/good.fixture"
  check "collide: the statement hard-linked to is unchanged" \
    same "$collide/other.htm" "$scratch/mismatch.fixture"
  check "collide: two.txt, which one.txt links to, is two.htm's report" \
    same "$collide/two.txt" "$goodReport"
  check "collide: nothing was written through first.txt" absent "$collide/second.txt"
  check "collide: the folder's settings file is unchanged" \
    [ "$(cat "$collide/tolvek_m.ini")" = "$(printf 'somebody.htm\r\nelse.txt\r')" ]
  for link in linked.txt self.txt one.txt first.txt settings.txt; do
    check "collide: $link is still a link" [ -L "$collide/$link" ]
  done
fi

# --- Statements in a form the converter reads as a near-empty page: each is
# named with what to fix, and the report of an earlier run stays as it was.
# Line ends of CR alone are a form the converter reads as well as CR LF.
forms=$scratch/forms
mkdir "$forms"
cp "$scratch/good.fixture" "$forms/good.htm"
cp "$scratch/cr.fixture" "$forms/cr.htm"
: >"$forms/empty.htm"
cp "$scratch/old.txt" "$forms/empty.txt"
expect 'good.htm: done' 'cr.htm: done' \
  'empty.htm: not converted: the statement is empty; the earlier report was left unchanged'
# The converter looks at the bytes itself, on every host.
unfitForms='lf oneline utf8 utf8-lf'
{
  while read -r form outcome; do
    cp "$scratch/$form.fixture" "$forms/$form.htm"
    cp "$scratch/old.txt" "$forms/$form.txt"
    printf '%s.htm: not converted: %s; the earlier report was left unchanged\n' "$form" "$outcome" \
      >>"$scratch/expected"
  done <<'FORMS'
lf lines end with LF only, not CR LF
oneline lines do not end with CR LF
utf8 saved as UTF-8, not Windows-1251
utf8-lf saved as UTF-8, not Windows-1251; lines end with LF only, not CR LF
FORMS
  LC_ALL=C sort -o "$scratch/expected" "$scratch/expected"
}
[ -z "$runAs" ] || chown -R 65534:65534 "$forms"
runScript "$(folderArg "$forms")"
check "forms: exit status 1 (some not converted)" [ "$status" -eq 1 ]
check "forms: one outcome line per statement" same "$scratch/out" "$scratch/expected" ||
  diff "$scratch/expected" "$scratch/out"
check "forms: good.txt is the report made by hand" same "$forms/good.txt" "$goodReport"
check "forms: cr.txt is the report made by hand" same "$forms/cr.txt" "$goodReport"
for form in empty $unfitForms; do
  check "forms: the earlier $form.txt is unchanged" same "$forms/$form.txt" "$scratch/old.txt"
done

# --- What only a stand-in converter could show (the start-up refusal, failure
# rows at chosen locations, or none) is judged inside the converter, by the
# code the unit tests RunOutcome and FailureWhat check case by case.

if [ "$mode" = posix ]; then
  # --- Names that hold a line end, a tab or a backslash keep one outcome
  # line each, escaped. (Windows allows none of these in a name.)
  names=$scratch/names
  mkdir "$names"
  newline='
'
  tab=$(printf '\t')
  cp "$scratch/good.fixture" "$names/new${newline}line.htm"
  cp "$scratch/good.fixture" "$names/tab${tab}stop.htm"
  cp "$scratch/good.fixture" "$names/back\\slash.htm"
  cp "$scratch/good.fixture" "$names/twice${newline}.htm"
  cp "$scratch/good.fixture" "$names/twice${newline}.HTM"
  [ -z "$runAs" ] || chown -R 65534:65534 "$names"
  runScript "$names"
  expect 'new\nline.htm: done' 'tab\tstop.htm: done' 'back\\slash.htm: done' \
    'twice\n.htm: not converted: its report would overwrite the report of twice\n.HTM' \
    'twice\n.HTM: not converted: its report would overwrite the report of twice\n.htm'
  check "names: one outcome line per statement" same "$scratch/out" "$scratch/expected" ||
    diff "$scratch/expected" "$scratch/out"
  check "names: the report of a name with a line end is the report made by hand" \
    same "$names/new${newline}line.txt" "$goodReport"

  # --- A disk that fills up while the report is written: the line names the
  # report, and the earlier report is left as it was.
  full=$scratch/full
  mkdir "$full"
  cp "$examples/statement.htm" "$full/big.htm"
  cp "$scratch/old.txt" "$full/big.txt"
  [ -z "$runAs" ] || chown -R 65534:65534 "$full"
  fileLimit=2
  runScript "$full"
  fileLimit=''
  expect 'big.htm: failed with code 61 (report cannot be written: the disk is full); the earlier report was left unchanged'
  check "full disk: the outcome names the report" same "$scratch/out" "$scratch/expected" ||
    diff "$scratch/expected" "$scratch/out"
  check "full disk: the earlier report is unchanged" same "$full/big.txt" "$scratch/old.txt"
  check "full disk: no unfinished report is left" noDraftIn "$full"

  # --- At a terminal: the converter runs without it, so its failure report
  # still reaches the script and the screen is left alone.
  if command -v script >/dev/null; then
    atTerminal=$scratch/terminal
    said=$scratch/terminal-said
    mkdir "$atTerminal" "$said"
    cp "$scratch/good.fixture" "$atTerminal/locked.htm"
    cp "$scratch/old.txt" "$atTerminal/locked.txt"
    [ -z "$runAs" ] || chown -R 65534:65534 "$atTerminal" "$said"
    chmod 444 "$atTerminal/locked.txt"
    # The script's own output goes to files; what reaches the terminal is
    # what script(1) passes on.
    # shellcheck disable=SC2086
    (cd "$caller" && $runAs env TMPDIR="$tmp" LC_ALL=C script -qec \
      "'$bin/tolvek_m-folder' '$atTerminal' >'$said/out' 2>'$said/err'" /dev/null) \
      </dev/null >"$scratch/terminal.log" 2>&1
    status=$?
    LC_ALL=C sort <"$said/out" >"$scratch/out"
    expect "locked.htm: $readOnly"
    check "terminal: exit status 1" [ "$status" -eq 1 ]
    check "terminal: the outcome names what failed" same "$scratch/out" "$scratch/expected" ||
      diff "$scratch/expected" "$scratch/out"
    check "terminal: nothing was drawn on the terminal" [ ! -s "$scratch/terminal.log" ]
  else
    notHere "the run at a terminal: script is missing (package bsdutils)"
  fi
fi

# --- An empty folder, and the ways of calling it wrong.
empty=$scratch/empty
mkdir "$empty"
runScript "$(folderArg "$empty")"
check "empty: exit status 0" [ "$status" -eq 0 ]
check "empty: no outcome lines" [ ! -s "$scratch/out" ]
check "empty: says there were no statements" grep -q 'no statements' "$scratch/err"

for call in 'no folder' 'a missing folder' 'two folders'; do
  case $call in
    'no folder') runScript ;;
    'a missing folder') runScript "$(folderArg "$scratch/missing")" ;;
    'two folders') runScript "$(folderArg "$fine")" "$(folderArg "$empty")" ;;
  esac
  check "called with $call: exit status 2" [ "$status" -eq 2 ]
done
if [ "$mode" = cmd ]; then runScript '/?'; else runScript --help; fi
check "help: exit status 0" [ "$status" -eq 0 ]
check "help: shows the usage" grep -q 'Usage: tolvek_m-folder' "$scratch/out"

if [ "$mode" = posix ]; then
  TOLVEK_M_FOR_TEST=$scratch/no-such-converter
  runScript "$fine"
  unset TOLVEK_M_FOR_TEST
  check "a missing converter: exit status 2" [ "$status" -eq 2 ]

  # --- Interrupted in the middle of a conversion. The statement in hand
  # is a large one, and the signal comes as soon as the one before it is
  # named done. Ctrl+C (SIGINT) lets it finish and stops there, with status
  # 130; TERM and HUP end the process at once, without its report, as they
  # ended the converter the script ran. Either way the outcome lines so far
  # are out, no unfinished report is left, and no tolvek_m.ini is made or
  # changed.
  chmod 777 "$scratch"
  for signal in TERM:143 HUP:129 INT:130; do
    name=${signal%%:*}
    sig=$scratch/sig-$name
    mkdir "$sig"
    cp "$scratch/good.fixture" "$sig/a.htm"
    cp "$scratch/big.fixture" "$sig/b.htm"
    cp "$scratch/good.fixture" "$sig/c.htm"
    [ -z "$runAs" ] || chown -R 65534:65534 "$sig"
    # A shell starts its background jobs with SIGINT ignored, and a program
    # started so keeps it ignored: perl restores the default.
    # shellcheck disable=SC2016,SC2086
    (cd "$caller" && exec $runAs perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die' \
      "$bin/tolvek_m-folder" "$sig" </dev/null >"$scratch/out" 2>"$scratch/err") &
    runner=$!
    waited=0
    until grep -qx 'a.htm: done' "$scratch/out" 2>/dev/null || [ "$waited" -ge 3000 ]; do
      sleep 0.01
      waited=$((waited + 1))
    done
    kill -s "$name" "$runner" 2>/dev/null
    wait "$runner"
    status=$?
    check "SIG$name: exit status ${signal#*:}" [ "$status" -eq "${signal#*:}" ]
    check "SIG$name: the statement before is named done" grep -qx 'a.htm: done' "$scratch/out"
    check "SIG$name: the statement after is not converted" absent "$sig/c.txt"
    if [ "$name" = INT ]; then
      check "SIG$name: the statement in hand was finished" same "$sig/b.txt" "$scratch/hand-big/REPORT.TXT"
    else
      check "SIG$name: the statement in hand has no report" absent "$sig/b.txt"
    fi
    check "SIG$name: says it was interrupted" grep -q interrupted "$scratch/err"
    check "SIG$name: no unfinished report is left" noDraftIn "$sig"
    check "SIG$name: the user's tolvek_m.ini is unchanged" same "$caller/tolvek_m.ini" "$scratch/user.ini"
    check "SIG$name: no tolvek_m.ini in the folder" absent "$sig/tolvek_m.ini"
    check "SIG$name: no temporary folder is left" noTemporaryLeft
  done
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
if [ -n "${notRunHere:-}" ]; then
  echo "SKIP: $notRunHere"
  exit 77
fi
echo "all checks passed"
