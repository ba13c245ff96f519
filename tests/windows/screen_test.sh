#!/bin/sh
# The console of tolvek_m.exe under Wine inside a real terminal, tmux at
# 80x25: the mismatch message stands on row 1 of the cleared screen, and a
# failure report on row 2 (row 1 stays blank). Wine's console draws the
# screen buffer on the terminal, so this is the console API path of the
# Windows display. $1 runs the .exe (the Wine wrapper), $2 a scratch folder.
# Exit status 77 (skipped) when tmux is missing; under CI (CI=true) that
# fails instead (tools/tier-lib.sh).
set -u
# shellcheck source=tools/tier-lib.sh
. "$(dirname "$0")/../../tools/tier-lib.sh"
run=$1
work=$2
have tmux || skipTest "tmux is not installed: the Windows screen test needs it"
have iconv || skipTest "iconv is not installed: the Windows screen test needs it"
export LC_ALL=C.UTF-8
socket=tolvek-windows-screen-$$
rm -rf "$work"
mkdir -p "$work"
# No status line: the pane is the whole 80x25 window.
printf 'set -g status off\nset -g default-terminal screen\n' >"$work/tmux.conf"
trap 'tmux -L "$socket" kill-server 2>/dev/null' EXIT
failures=0

cp1251() { printf '%s' "$1" | iconv -f UTF-8 -t CP1251; }

# runCase NAME [COLUMNS]: runs the .exe in $work/NAME inside tmux (80
# columns unless told) and leaves the screen in $work/NAME.screen, the
# cursor in NAME.cursor and the exit status in NAME.status.
runCase() {
  folder=$work/$1
  tmux -L "$socket" -f "$work/tmux.conf" new-session -d -x "${2:-80}" -y 25 -s "$1" -c "$folder" \
    "'$run'; echo \$? >'$folder.status'; sleep 600"
  # A first start of Wine can take long; wait up to two minutes.
  waited=0
  while [ ! -s "$folder.status" ] && [ "$waited" -lt 1200 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  # Give the terminal a moment to show the last output.
  sleep 0.5
  tmux -L "$socket" capture-pane -p -t "$1" >"$folder.screen"
  tmux -L "$socket" display-message -p -t "$1" '#{cursor_y} #{cursor_x}' >"$folder.cursor"
  tmux -L "$socket" kill-session -t "$1"
}

# expectRow NAME ROW TEXT: row ROW (from 1) of the screen, trailing blanks
# dropped, is TEXT.
expectRow() {
  got=$(sed -n "$2p" "$work/$1.screen" | sed 's/ *$//')
  if [ "$got" != "$3" ]; then
    echo "FAIL $1: row $2 is [$got], expected [$3]"
    failures=$((failures + 1))
  fi
}

# expectCursor NAME ROW COLUMN: where the cursor stands (from 1) at the end.
expectCursor() {
  got=$(awk '{print $1 + 1, $2 + 1}' "$work/$1.cursor")
  if [ "$got" != "$2 $3" ]; then
    echo "FAIL $1: cursor at [$got], expected [$2 $3]"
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

showScreen() {
  echo "--- $1 screen:"
  cat "$work/$1.screen"
  echo "---"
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
i=1
while [ "$i" -le 85 ]; do
  printf 'line %s\r\n' "$i"
  i=$((i + 1))
done >"$work/scroll/S.HTM"
runCase scroll
row=1
while [ "$row" -le 23 ]; do
  expectRow scroll "$row" "line $((row + 62))"
  row=$((row + 1))
done
expectRow scroll 24 ""
expectRow scroll 25 ""
expectStatus scroll 0
expectCursor scroll 24 1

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
