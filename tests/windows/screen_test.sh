#!/bin/sh
# SPDX-License-Identifier: MIT
# The console of tolvek_m.exe under Wine inside a real terminal, tmux: Wine's
# console draws the screen buffer on the terminal, as large as the terminal,
# so this is the console API path of the Windows display. Started through
# cmd (another process of the console, as from a command prompt or a
# script), the run ends at once: the mismatch message stands on row 1 of the
# cleared screen, a failure report on row 2, a scrolled screen report shows
# its last rows in a terminal of fewer rows. Started on its own (the only
# process of its console, as from Explorer), a run that showed a message
# keeps it, with "Нажмите любую клавишу" on row 25, until a key is pressed;
# a drag of statements onto it shows the outcome lines, then the prompt;
# with no settings file, the closing hint under the failure report, in
# English and in Russian; the window's title says what the program does.
# Ctrl+C while statements are converted finishes the one in hand; a second
# one ends the run at once, without its draft.
# $1 runs the .exe (the Wine wrapper), $2 a scratch folder, $3 the Wine
# prefix, $4 Wine, $5 tolvek_m.exe, $6 the failing_input helper of the
# Linux build (tests/screen), $7 the .exe whose closing hint is looked at
# (tolvek_m.exe itself, whose main sets the hint of a missing settings
# file). Exit status 77 (skipped) when tmux is missing; under CI (CI=true)
# that fails instead (tools/tier-lib.sh).
set -u
# shellcheck source=tools/tier-lib.sh
. "$(dirname "$0")/../../tools/tier-lib.sh"
run=$1
work=$2
prefix=$3
wine=$4
exe=$5
failingInput=$6
probe=$7
here=$(cd "$(dirname "$0")" && pwd)
have tmux || skipTest "tmux is not installed: the Windows screen test needs it"
have iconv || skipTest "iconv is not installed: the Windows screen test needs it"
if [ ! -x "$failingInput" ]; then
  echo "no failing_input helper at $failingInput: build the dev preset first" >&2
  echo "(cmake --preset dev && cmake --build --preset dev --target screen_failing_input)" >&2
  exit 1
fi
export LC_ALL=C.UTF-8
socket=tolvek-windows-screen-$$
rm -rf "$work"
mkdir -p "$work"
# No status line: the pane is the whole window.
printf 'set -g status off\nset -g default-terminal screen\nset -g history-limit 0\n' \
  >"$work/tmux.conf"
trap 'tmux -L "$socket" kill-server 2>/dev/null' EXIT
failures=0
keyPrompt="Нажмите любую клавишу"
# The .exe as cmd starts it: a second process of the console. (The '\\'
# inside is tr's backslash, single-quoted in the command substitution.)
# shellcheck disable=SC1003
throughCmd="sh '$here/../../cmake/wine-run.sh' '$prefix' '$wine' cmd /c 'Z:$(printf '%s' "$exe" | tr / '\\')'"

cp1251() { printf '%s' "$1" | iconv -f UTF-8 -t CP1251; }

# startCase NAME COLUMNS ROWS COMMAND: runs COMMAND in $work/NAME inside a
# tmux pane of that size; its exit status lands in NAME.status.
startCase() {
  folder=$work/$1
  tmux -L "$socket" -f "$work/tmux.conf" new-session -d -x "$2" -y "$3" -s "$1" -c "$folder" \
    "$4; echo \$? >'$folder.status'; sleep 600"
}

# waitFor NAME TEXT: until the pane shows TEXT, or the status file appears
# when TEXT is empty; a first start of Wine can take long: up to two minutes.
waitFor() {
  waited=0
  while [ "$waited" -lt 1200 ]; do
    if [ -z "$2" ]; then
      [ -s "$work/$1.status" ] && break
    elif tmux -L "$socket" capture-pane -p -t "$1" | grep -qF "$2"; then
      break
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  # Give the terminal a moment to show the last output.
  sleep 0.5
}

# capture NAME SUFFIX: the screen in NAME.SUFFIX, the cursor in NAME.cursor,
# the window's title in NAME.title (Wine's console sends the title it is
# given on to the terminal, whose pane takes it).
capture() {
  tmux -L "$socket" capture-pane -p -t "$1" >"$work/$1.$2"
  tmux -L "$socket" display-message -p -t "$1" '#{cursor_y} #{cursor_x}' >"$work/$1.cursor"
  tmux -L "$socket" display-message -p -t "$1" '#{pane_title}' >"$work/$1.title"
}

# runCase NAME [COLUMNS [ROWS [COMMAND]]]: runs COMMAND (the .exe through
# cmd unless told) in an 80x25 pane unless told, and leaves the screen in
# $work/NAME.screen once it has ended.
runCase() {
  startCase "$1" "${2:-80}" "${3:-25}" "${4:-$throughCmd}"
  waitFor "$1" ""
  capture "$1" screen
  tmux -L "$socket" kill-session -t "$1"
}

# runWaiting NAME COLUMNS ROWS: runs the .exe on its own; once it shows the
# prompt, the screen goes to NAME.before; then a key, and the screen after
# the end to NAME.screen.
runWaiting() {
  startCase "$1" "$2" "$3" "'$run'"
  waitFor "$1" "$keyPrompt"
  capture "$1" before
  tmux -L "$socket" send-keys -t "$1" x
  waitFor "$1" ""
  capture "$1" screen
  tmux -L "$socket" kill-session -t "$1"
}

# startWaiting NAME COLUMNS ROWS COMMAND PROMPT: as runWaiting, for COMMAND.
startWaiting() {
  startCase "$1" "$2" "$3" "$4"
  waitFor "$1" "$5"
  capture "$1" before
  tmux -L "$socket" send-keys -t "$1" x
  waitFor "$1" ""
  capture "$1" screen
  tmux -L "$socket" kill-session -t "$1"
}

# expectRow NAME ROW TEXT [SUFFIX]: row ROW (from 1) of the screen, trailing
# blanks dropped, is TEXT.
expectRow() {
  got=$(sed -n "$2p" "$work/$1.${4:-screen}" | sed 's/ *$//')
  if [ "$got" != "$3" ]; then
    echo "FAIL $1: row $2 is [$got], expected [$3]"
    failures=$((failures + 1))
  fi
}

# expectRows NAME FIRST LAST SUFFIX [LINE...]: rows FIRST to LAST are the
# LINEs in turn, each with _ for its blanks; rows past the LINEs are blank.
expectRows() {
  name=$1
  row=$2
  last=$3
  suffix=$4
  shift 4
  while [ "$row" -le "$last" ]; do
    if [ "$#" -gt 0 ]; then
      expectRow "$name" "$row" "$(printf '%s' "$1" | tr _ ' ')" "$suffix"
      shift
    else
      expectRow "$name" "$row" "" "$suffix"
    fi
    row=$((row + 1))
  done
}

# expectScreen NAME SUFFIX ROWS: rows 1 to ROWS of the screen are the lines
# of standard input in turn, trailing blanks dropped; rows past them are
# blank.
expectScreen() {
  row=1
  while IFS= read -r line; do
    expectRow "$1" "$row" "$line" "$2"
    row=$((row + 1))
  done
  expectRows "$1" "$row" "$3" "$2"
}

# expectCursor NAME ROW COLUMN: where the cursor stands (from 1) at the end.
expectCursor() {
  got=$(awk '{print $1 + 1, $2 + 1}' "$work/$1.cursor")
  if [ "$got" != "$2 $3" ]; then
    echo "FAIL $1: cursor at [$got], expected [$2 $3]"
    failures=$((failures + 1))
  fi
}

# expectTitle NAME TEXT: the window's title was TEXT; with TEXT empty, it
# was left as the terminal had it: none of the converter's.
expectTitle() {
  got=$(cat "$work/$1.title" 2>/dev/null)
  if [ -z "$2" ]; then
    case $got in
      tolvek_m*)
        echo "FAIL $1: the window's title is [$got], expected the terminal's own"
        failures=$((failures + 1))
        ;;
    esac
  elif [ "$got" != "$2" ]; then
    echo "FAIL $1: the window's title is [$got], expected [$2]"
    failures=$((failures + 1))
  fi
}

expectStatus() {
  got=$(cat "$work/$1.status" 2>/dev/null)
  if [ "$got" != "$2" ]; then
    echo "FAIL $1: exit status [$got], expected [$2]"
    failures=$((failures + 1))
  fi
}

# expectFile NAME FILE TEXT: FILE in the folder NAME holds TEXT (a line end
# after it dropped).
expectFile() {
  got=$(cat "$work/$1/$2" 2>/dev/null)
  if [ "$got" != "$3" ]; then
    echo "FAIL $1: $2 holds [$got], expected [$3]"
    failures=$((failures + 1))
  fi
}

showScreen() {
  echo "--- $1 screen:"
  cat "$work/$1.${2:-screen}"
  echo "---"
}

# lines FIRST LAST: "line FIRST" to "line LAST", one argument each.
lines() {
  i=$1
  while [ "$i" -le "$2" ]; do
    printf 'line %s\n' "$i"
    i=$((i + 1))
  done
}

# statement FOLDER TITLE TAIL: a head naming one telephone, lines 2 to 85
# (57 to 85 copied to the report), then the call-sheet title naming
# another telephone when TITLE is yes, and TAIL lines that show nothing.
statement() {
  {
    cp1251 "Телефон: 111-11-11"
    printf '\r\n'
    lines 2 85 | sed 's/$/\r/'
    if [ "$2" = yes ]; then
      cp1251 "Ведомость разговоров. Телефон: 222-22-22"
      printf '\r\n'
    fi
    i=0
    while [ "$i" -lt "$3" ]; do
      printf 'after the copied lines\r\n'
      i=$((i + 1))
    done
  } >"$1/S.HTM"
}

# Missing settings file: the failure report with code 53 at the opening of
# the settings file (location 11).
mkdir -p "$work/missing"
runCase missing
expectRow missing 1 ""
expectRow missing 2 "Error 53  at pgm-ctr: 11"
expectRow missing 3 ""
expectStatus missing 53
# The report leaves the cursor after its last blank; the end moves it to a
# fresh line for the prompt.
expectCursor missing 3 1
showScreen missing

# Telephone mismatch: the head names one telephone, the call-sheet title
# (after line 29, outside the phone block) another.
mkdir -p "$work/mismatch"
printf 's.htm\r\nr.txt\r\n' >"$work/mismatch/tolvek_m.ini"
{
  cp1251 "Телефон: 111-11-11"
  printf '\r\n'
  i=2
  while [ "$i" -lt 35 ]; do
    printf 'line %s\r\n' "$i"
    i=$((i + 1))
  done
  cp1251 "Ведомость разговоров. Телефон: 222-22-22"
  printf '\r\n'
} >"$work/mismatch/S.HTM"
runCase mismatch
expectRow mismatch 1 "НОМЕРА ТЛФ НЕ СОВПАДАЮТ"
expectRow mismatch 2 ""
expectStatus mismatch 1
expectCursor mismatch 2 1
showScreen mismatch

# A report on the screen (SCRN:) in a 100-column window: the console is as
# wide as the window at start, so a 120-byte line wraps after column 100.
mkdir -p "$work/wide"
printf 's.htm\r\nscrn:.txt\r\n' >"$work/wide/tolvek_m.ini"
x92=$(printf '%092d' 0 | tr 0 x)
x20=$(printf '%020d' 0 | tr 0 x)
{
  cp1251 "Телефон:$x92$x20"
  printf '\r\n'
} >"$work/wide/S.HTM"
runCase wide 100
expectRow wide 1 "Телефон:$x92"
expectRow wide 2 "$x20"
expectRow wide 3 ""
expectStatus wide 0
expectCursor wide 3 1
showScreen wide

# A screen report longer than the text window: statement lines 57 to 85
# are copied whole, 29 console lines, so the window scrolls six times and
# rows 1 to 23 hold lines 63 to 85, row 24 is blank and holds the cursor.
mkdir -p "$work/scroll"
printf 's.htm\r\nscrn:.txt\r\n' >"$work/scroll/tolvek_m.ini"
lines 1 85 | sed 's/$/\r/' >"$work/scroll/S.HTM"
runCase scroll
# shellcheck disable=SC2046
expectRows scroll 1 25 screen $(lines 63 85 | tr ' ' '_')
expectStatus scroll 0
expectCursor scroll 24 1

# The scrolled screen report (the phone block and lines 57 to 85) ended by
# the mismatch message, and by a failure report (a read that fails after
# the statement: Error 51 at the statement's reading, location 23), in
# terminals of fewer rows than the screen, of its text window, of the whole
# screen and larger. The screen then holds lines 64 to 85 on rows 1 to 22
# and the message on row 23 (the cursor below it), or a blank row 23 and the
# failure report on row 24; a smaller terminal shows the rows that end at
# the cursor's.
for size in 80x10 80x20 80x24 80x25 132x50; do
  columns=${size%x*}
  rows=${size#*x}
  name=mismatch$size
  mkdir -p "$work/$name"
  printf 's.htm\r\nscrn:.txt\r\n' >"$work/$name/tolvek_m.ini"
  statement "$work/$name" yes 0
  runCase "$name" "$columns" "$rows"
  first=$((88 - rows))
  [ "$first" -lt 64 ] && first=64
  shown=$((85 - first + 1))
  # shellcheck disable=SC2046
  expectRows "$name" 1 "$shown" screen $(lines "$first" 85 | tr ' ' '_')
  expectRow "$name" $((shown + 1)) "НОМЕРА ТЛФ НЕ СОВПАДАЮТ"
  expectRows "$name" $((shown + 2)) "$rows" screen
  expectStatus "$name" 1
  expectCursor "$name" $((shown + 2)) 1

  name=failure$size
  mkdir -p "$work/$name"
  printf 'kybd:s.htm\r\nscrn:.txt\r\n' >"$work/$name/tolvek_m.ini"
  statement "$work/$name" no 20
  runCase "$name" "$columns" "$rows" "'$failingInput' S.HTM '$run'"
  # Under 25 rows the line end after the report scrolls the terminal.
  first=$((89 - rows))
  [ "$rows" -ge 25 ] && first=64
  shown=$((85 - first + 1))
  # shellcheck disable=SC2046
  expectRows "$name" 1 "$shown" screen $(lines "$first" 85 | tr ' ' '_')
  expectRow "$name" $((shown + 1)) ""
  expectRow "$name" $((shown + 2)) "Error 51  at pgm-ctr: 23"
  expectRows "$name" $((shown + 3)) "$rows" screen
  expectStatus "$name" 51
  expectCursor "$name" $((shown + 3)) 1
done
showScreen mismatch80x10
showScreen failure80x10

# Started on its own, a run that showed the mismatch message: the prompt on
# row 25 until a key, which then goes; the exit status is kept.
mkdir -p "$work/own"
cp "$work/mismatch/tolvek_m.ini" "$work/mismatch/S.HTM" "$work/own/"
runWaiting own 80 25
expectRow own 1 "НОМЕРА ТЛФ НЕ СОВПАДАЮТ" before
expectRows own 2 24 before
expectRow own 25 "$keyPrompt" before
expectRow own 1 "НОМЕРА ТЛФ НЕ СОВПАДАЮТ"
expectRow own 25 ""
expectStatus own 1
expectCursor own 2 1
showScreen own before

# The same in a terminal of 10 rows, after the scrolled report: the prompt
# on the cursor's row, the last one.
mkdir -p "$work/own80x10"
cp "$work/mismatch80x10/tolvek_m.ini" "$work/mismatch80x10/S.HTM" "$work/own80x10/"
runWaiting own80x10 80 10
# shellcheck disable=SC2046
expectRows own80x10 1 8 before $(lines 78 85 | tr ' ' '_')
expectRow own80x10 9 "НОМЕРА ТЛФ НЕ СОВПАДАЮТ" before
expectRow own80x10 10 "$keyPrompt" before
expectRow own80x10 10 ""
expectStatus own80x10 1
showScreen own80x10 before

# On its own, a run that showed nothing (the report went to its file) ends
# at once; so does one whose standard input is no console, where no key
# could come (the failure above, fed through a socket, is one).
mkdir -p "$work/quiet"
printf 's.htm\r\nr.txt\r\n' >"$work/quiet/tolvek_m.ini"
printf 'a line\r\n' >"$work/quiet/S.HTM"
runCase quiet 80 25 "'$run'"
expectRows quiet 1 25 screen
expectStatus quiet 0
expectCursor quiet 1 1

# Wine started straight from the terminal, standard input left on it: with
# both output streams redirected (to files, or to a pipe) Wine's console is
# drawn nowhere, so the message goes to standard error and the run ends at
# once, never waiting for a key with nothing on the screen. With standard
# output left on the terminal the console is drawn there, and since standard
# error is not that console, the run ends at once too. The timeout keeps a
# run that waits from hanging the test: it then ends with 124.
wineDirect="WINEPREFIX='$prefix' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' timeout 60 '$wine' '$exe'"
for name in redirected piped errorOnly; do
  mkdir -p "$work/$name"
  cp "$work/mismatch/tolvek_m.ini" "$work/mismatch/S.HTM" "$work/$name/"
done
runCase redirected 80 25 "$wineDirect >o 2>e"
expectStatus redirected 1
expectRows redirected 1 25 screen
expectFile redirected o ""
expectFile redirected e "НОМЕРА ТЛФ НЕ СОВПАДАЮТ"
runCase piped 80 25 "{ $wineDirect 2>&1; echo \$? >status; } | tee log"
expectFile piped status 1
expectFile piped log "НОМЕРА ТЛФ НЕ СОВПАДАЮТ"
expectRow piped 1 "НОМЕРА ТЛФ НЕ СОВПАДАЮТ"
runCase errorOnly 80 25 "$wineDirect 2>e"
expectStatus errorOnly 1
expectRow errorOnly 1 "НОМЕРА ТЛФ НЕ СОВПАДАЮТ"
expectRows errorOnly 2 25 screen
expectFile errorOnly e ""

# Wine takes the interface language from the locale, and draws the console
# in its character set: a Russian UTF-8 locale, made where the system has
# none.
russian=ru_RU.UTF-8
locales=
if ! locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\{0,1\}8'; then
  locales=$work/locales
  mkdir -p "$locales"
  # -c: a warning must not stop it.
  localedef -c -i ru_RU -f UTF-8 "$locales/$russian" >/dev/null 2>&1 || true
fi
if [ -n "$locales" ] && [ ! -f "$locales/$russian/LC_CTYPE" ]; then
  echo "FAIL: localedef cannot make $russian (package locales)"
  failures=$((failures + 1))
fi

# A drag of two statements onto the .exe in Explorer starts it on its own
# with their names: the outcome lines and the closing summary, then the key
# prompt after them, until a key. Through cmd, the same lines and no wait.
examples=$here/../../examples
mkdir -p "$work/drag" "$work/dragcmd"
for folder in drag dragcmd; do
  cp "$examples/statement.htm" "$work/$folder/a.htm"
  cp "$examples/statement.htm" "$work/$folder/b.htm"
done
startCase drag 80 25 "'$run' a.htm b.htm"
waitFor drag "Press any key"
capture drag before
tmux -L "$socket" send-keys -t drag x
waitFor drag ""
capture drag screen
tmux -L "$socket" kill-session -t drag
expectScreen drag before 25 <<EOF
a.htm: done
b.htm: done

Done: 2 of 2.
Press any key
EOF
expectRow drag 5 "Press any key"
expectStatus drag 0
showScreen drag before
if ! cmp -s "$work/drag/a.txt" "$examples/expected.txt" ||
  ! cmp -s "$work/drag/b.txt" "$examples/expected.txt"; then
  echo "FAIL drag: the reports are not the example's expected.txt"
  failures=$((failures + 1))
fi
runCase dragcmd 80 25 "$throughCmd a.htm b.htm"
expectScreen dragcmd screen 25 <<EOF
a.htm: done
b.htm: done

Done: 2 of 2.
EOF
expectStatus dragcmd 0

# A folder of several statements, two of them not done (one cut short, one
# whose telephones differ), in Russian in an 80x25 window of its own: each
# outcome line broken at blanks to the window's width, its further rows
# indented; then the closing summary naming the two, the last screen
# ending with it and the key prompt. Through cmd the console is the user's:
# the same lines whole, as the console wraps them, and the summary. With
# standard output a file, one line per statement as written, and no
# summary.
for name in batch batchCmd batchFile; do
  mkdir -p "$work/$name"
  head -c 5000 "$examples/statement.htm" >"$work/$name/cut.htm"
  i=1
  while [ "$i" -le 16 ]; do
    cp "$examples/statement.htm" "$work/$name/g$(printf %02d "$i").htm"
    i=$((i + 1))
  done
  # The call sheet's title names another telephone than the head.
  iconv -f CP1251 -t UTF-8 "$examples/statement.htm" |
    sed '/Ведомость разговоров/s/41-27-93/41-27-94/' |
    iconv -f UTF-8 -t CP1251 >"$work/$name/other.htm"
done
# goodLines FIRST: the outcome lines of gFIRST.htm to g16.htm.
goodLines() {
  i=$1
  while [ "$i" -le 16 ]; do
    printf 'g%02d.htm: преобразована\n' "$i"
    i=$((i + 1))
  done
}
cutLine="cut.htm: не преобразована: выписка обрезана (её последняя строка оборвана) — сохраните выписку заново со страницы оператора"
otherLine="other.htm: не преобразована: разные номера телефона: в шапке 3452 41-27-93, в ведомости 3452 41-27-94 — сохраните выписку заново со страницы оператора"
inRussian="LOCPATH='$locales' LC_ALL=$russian LANG=$russian"
startWaiting batch 80 25 "$inRussian '$run' ." "$keyPrompt"
expectScreen batch before 25 <<EOF
$(goodLines 2)
other.htm: не преобразована: разные номера телефона: в шапке 3452 41-27-93, в
  ведомости 3452 41-27-94 — сохраните выписку заново со страницы оператора

Преобразовано: 16 из 18.
Не преобразованы:
  cut.htm: не преобразована: выписка обрезана (её последняя строка оборвана) —
    сохраните выписку заново со страницы оператора
  other.htm: не преобразована: разные номера телефона: в шапке 3452 41-27-93, в
    ведомости 3452 41-27-94 — сохраните выписку заново со страницы оператора
$keyPrompt
EOF
expectStatus batch 1
showScreen batch before
if ! cmp -s "$work/batch/g16.txt" "$examples/expected.txt" || [ -e "$work/batch/cut.txt" ] ||
  [ -e "$work/batch/other.txt" ]; then
  echo "FAIL batch: g16.txt is not the example's expected.txt, or a report not done was written"
  failures=$((failures + 1))
fi
runCase batchCmd 80 25 "$inRussian $throughCmd ."
expectScreen batchCmd screen 25 <<EOF
$(goodLines 2)
other.htm: не преобразована: разные номера телефона: в шапке 3452 41-27-93, в ве
домости 3452 41-27-94 — сохраните выписку заново со страницы оператора

Преобразовано: 16 из 18.
Не преобразованы:
  cut.htm: не преобразована: выписка обрезана (её последняя строка оборвана) — с
охраните выписку заново со страницы оператора
  other.htm: не преобразована: разные номера телефона: в шапке 3452 41-27-93, в
ведомости 3452 41-27-94 — сохраните выписку заново со страницы оператора
EOF
expectStatus batchCmd 1
showScreen batchCmd
runCase batchFile 80 25 "$inRussian $wineDirect . >o"
expectStatus batchFile 1
expectRows batchFile 1 25 screen
expectFile batchFile o "$(printf '%s\n' "$cutLine" "$(goodLines 1)" "$otherLine")"

# Rows as wide as the window: the console has taken the cursor to the next
# row already, and no blank row comes between the lines.
mkdir -p "$work/fullRows"
cp "$examples/statement.htm" "$work/fullRows/statement-march-2026.htm"
cp "$examples/statement.htm" "$work/fullRows/statement-april-2026.htm"
startWaiting fullRows 30 10 \
  "'$run' statement-march-2026.htm statement-april-2026.htm" "Press any key"
expectScreen fullRows before 10 <<EOF
statement-march-2026.htm: done
statement-april-2026.htm: done

Done: 2 of 2.
Press any key
EOF
expectStatus fullRows 0
showScreen fullRows before

# Ctrl+C in the middle of a large statement: that statement is finished,
# the next one not begun, and the run ends with status 130 (not
# STATUS_CONTROL_C_EXIT, a negative errorlevel that `if errorlevel 1`
# misses). Started on its own: Wine's cmd, which gets the Ctrl+C too, ends
# with status 0 whatever its program's.
mkdir -p "$work/ctrlc"
cp "$examples/statement.htm" "$work/ctrlc/a.htm"
# The last call line (the last one that begins with a date) 3,000,000 times
# more: some 300 MB, several seconds under Wine even in the statement mode's
# large blocks, so that the key comes while it is converted also on a
# loaded machine.
calls=$(grep -an '^[0-9][0-9]\.[0-9][0-9]\.' "$examples/statement.htm" | tail -n 1 | cut -d: -f1)
awk -v calls="$calls" '{ print } NR == calls + 0 { for (i = 0; i < 3000000; i++) print }' \
  "$examples/statement.htm" >"$work/ctrlc/b.htm"
cp "$examples/statement.htm" "$work/ctrlc/c.htm"
startCase ctrlc 80 25 "'$run' a.htm b.htm c.htm"
waitFor ctrlc "a.htm: done"
tmux -L "$socket" send-keys -t ctrlc C-c
waitFor ctrlc ""
capture ctrlc screen
tmux -L "$socket" kill-session -t ctrlc
expectRow ctrlc 1 "a.htm: done"
# The terminal echoes the key itself (^C) where the cursor stands.
if ! sed -n 2p "$work/ctrlc.screen" | grep -Eq '^(\^C)?b\.htm: done *$'; then
  echo "FAIL ctrlc: row 2 is [$(sed -n 2p "$work/ctrlc.screen")], expected [b.htm: done]"
  failures=$((failures + 1))
fi
expectStatus ctrlc 130
if [ -e "$work/ctrlc/c.txt" ] || [ ! -s "$work/ctrlc/b.txt" ]; then
  echo "FAIL ctrlc: c.txt was written, or b.txt was not"
  failures=$((failures + 1))
fi

# drafts NAME: the drafts of reports in the folder NAME, a line each.
drafts() {
  find "$work/$1" -maxdepth 1 -name '.tolvek_m-unfinished-report-*'
}

# waitForDraft NAME: until the run in NAME has made the large statement's
# draft, for at most two minutes: its report is then held and being
# written.
waitForDraft() {
  waited=0
  while [ "$waited" -lt 1200 ] && [ -z "$(drafts "$1")" ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
}

# expectEndedWithout NAME: the run in NAME ended without b.txt and c.txt,
# and without the draft b.htm's report was written into.
expectEndedWithout() {
  if [ -e "$work/$1/b.txt" ] || [ -e "$work/$1/c.txt" ] || [ -n "$(drafts "$1")" ]; then
    echo "FAIL $1: left $(find "$work/$1" -mindepth 1 | tr '\n' ' ')"
    failures=$((failures + 1))
  fi
}

# A second Ctrl+C while the large statement is written: the run ends at
# once with 130 and "tolvek_m: interrupted", and the draft goes with it.
mkdir -p "$work/ctrlc2"
cp "$work/ctrlc/a.htm" "$work/ctrlc/c.htm" "$work/ctrlc2/"
# The large statement once on the disk: another name of it, in another
# folder.
ln "$work/ctrlc/b.htm" "$work/ctrlc2/b.htm"
startCase ctrlc2 80 25 "'$run' a.htm b.htm c.htm"
waitFor ctrlc2 "a.htm: done"
waitForDraft ctrlc2
tmux -L "$socket" send-keys -t ctrlc2 C-c
tmux -L "$socket" send-keys -t ctrlc2 C-c
waitFor ctrlc2 ""
capture ctrlc2 screen
tmux -L "$socket" kill-session -t ctrlc2
expectRow ctrlc2 1 "a.htm: done"
if ! sed -n 2p "$work/ctrlc2.screen" | grep -Eq '^(\^C)*tolvek_m: interrupted *$'; then
  echo "FAIL ctrlc2: row 2 is [$(sed -n 2p "$work/ctrlc2.screen")], expected [tolvek_m: interrupted]"
  failures=$((failures + 1))
fi
expectStatus ctrlc2 130
expectEndedWithout ctrlc2
rm -f "$work/ctrlc/b.htm" "$work/ctrlc/b.txt" "$work/ctrlc2/b.htm"
showScreen ctrlc2

# The closing hint: a run of its own without a settings file (a double
# click on the .exe) shows the failure report, then on the next row how to
# convert, in the user's language, then the prompt. Through cmd the screen
# is the one without a hint, as for the .exe above; so is a run of its own
# that ended well or with another failure.
probeDirect="WINEPREFIX='$prefix' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' '$wine' '$probe'"
# shellcheck disable=SC1003
probeThroughCmd="sh '$here/../../cmake/wine-run.sh' '$prefix' '$wine' cmd /c 'Z:$(printf '%s' "$probe" | tr / '\\')'"
for name in hintOwn hintRussian hintNarrow hintCmd hintMismatch hintStatementMissing; do
  mkdir -p "$work/$name"
done
cp "$work/mismatch/tolvek_m.ini" "$work/mismatch/S.HTM" "$work/hintMismatch/"
printf 's.htm\r\nr.txt\r\n' >"$work/hintStatementMissing/tolvek_m.ini"
englishHint="To convert statements, drag them onto tolvek_m.exe or use Send to > tolvek_m."
startWaiting hintOwn 80 25 "LC_ALL=C.UTF-8 LANG=C.UTF-8 $probeDirect" "$keyPrompt"
expectRows hintOwn 1 2 before "" "Error_53__at_pgm-ctr:_11"
expectRow hintOwn 3 "$englishHint" before
expectRows hintOwn 4 24 before
expectRow hintOwn 25 "$keyPrompt" before
expectStatus hintOwn 53
expectCursor hintOwn 4 1
showScreen hintOwn before
startWaiting hintRussian 80 25 \
  "LOCPATH='$locales' LC_ALL=$russian LANG=$russian $probeDirect" "$keyPrompt"
expectRows hintRussian 1 2 before "" "Error_53__at_pgm-ctr:_11"
expectRow hintRussian 3 "Чтобы преобразовать выписки, перетащите их на значок tolvek_m.exe или выберите" before
expectRow hintRussian 4 "«Отправить» > tolvek_m." before
expectRows hintRussian 5 24 before
expectRow hintRussian 25 "$keyPrompt" before
expectStatus hintRussian 53
showScreen hintRussian before
# A window of 40 columns and 10 rows: the hint broken at blanks, the prompt
# on the row after it.
startWaiting hintNarrow 40 10 "LC_ALL=C.UTF-8 LANG=C.UTF-8 $probeDirect" "$keyPrompt"
expectRows hintNarrow 1 2 before "" "Error_53__at_pgm-ctr:_11"
expectRow hintNarrow 3 "To convert statements, drag them onto" before
expectRow hintNarrow 4 "tolvek_m.exe or use Send to > tolvek_m." before
expectRow hintNarrow 5 "$keyPrompt" before
expectRows hintNarrow 6 10 before
expectStatus hintNarrow 53
showScreen hintNarrow before
runCase hintCmd 80 25 "$probeThroughCmd"
expectRows hintCmd 1 25 screen "" "Error_53__at_pgm-ctr:_11"
expectStatus hintCmd 53
expectCursor hintCmd 3 1
# The mismatch message, and a missing statement (code 53 too, at the
# statement's open, location 20): the prompt, but no hint.
startWaiting hintMismatch 80 25 "LC_ALL=C.UTF-8 LANG=C.UTF-8 $probeDirect" "$keyPrompt"
expectRows hintMismatch 1 24 before "НОМЕРА_ТЛФ_НЕ_СОВПАДАЮТ"
expectStatus hintMismatch 1
startWaiting hintStatementMissing 80 25 "LC_ALL=C.UTF-8 LANG=C.UTF-8 $probeDirect" "$keyPrompt"
expectRows hintStatementMissing 1 24 before "" "Error_53__at_pgm-ctr:_20"
expectStatus hintStatementMissing 53

# The window's title: in a window of its own, what the program does, in the
# user's language, for a settings-file run and for statements given alike;
# a console shared with cmd, or one that shows none of the converter's
# output, keeps the terminal's.
while read -r name title; do
  expectTitle "$name" "$title"
done <<EOF
own tolvek_m — converting statements
drag tolvek_m — converting statements
hintOwn tolvek_m — converting statements
hintRussian tolvek_m — преобразование выписок
mismatch
dragcmd
hintCmd
redirected
EOF

rows=$(wc -l <"$work/missing.screen")

if [ "$rows" -ne 25 ]; then
  echo "FAIL: the pane has $rows rows, expected 25"
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "Windows screen test passed"
