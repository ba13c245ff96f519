#!/bin/sh
# Runs a folder script on prepared folders of statements and checks its
# outcome lines, its exit status, the reports it leaves (against a run of the
# converter by hand on the same statement) and that no tolvek_m.ini of the
# user's is written or changed, interrupted or not.
#
#   folder_script_test.sh posix SCRIPT CONVERTER        tolvek_m-folder
#   folder_script_test.sh cmd SCRIPT CONVERTER.exe WINE tolvek_m-folder.cmd
#
# Exit status 0 passed, 1 failed, 77 skipped (a tool is missing; under CI,
# CI=true, that fails instead: tools/tier-lib.sh).
set -u
# shellcheck source=tools/tier-lib.sh
. "$(dirname "$0")/../../tools/tier-lib.sh"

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
same() { cmp -s "$1" "$2"; }
absent() { [ ! -e "$1" ] && [ ! -L "$1" ]; }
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
    echo "note: running as root without setpriv, no unreadable statement"
  fi
fi

# Statement texts, written in UTF-8 here and stored in Windows-1251.
label=' 495-123-45-67'
other=' 495-765-43-21'
call='01.01.2026 10:00:00  4951112233 1   01     120      2.00   0.00  0.00     12.00'
# The head ends at line 29; the call-sheet title must come after it, or its
# label would count as the head's.
statement() { # file, telephone in the call-sheet title
  {
    printf '%s\r\n' 'ООО "Связь"' "Телефон:$label" 'Абонент: Иванов И. И.' 'Адрес: Москва' \
      'Договор 17' 'Тариф: городской' 'СВЕДЕНИЯ О РАСЧЕТАХ ЗА УСЛУГИ СВЯЗИ ЗА ЯНВАРЬ 2026 ГОДА'
    line=8
    while [ "$line" -le 35 ]; do
      printf '<p>%s</p>\r\n' "$line"
      line=$((line + 1))
    done
    printf '%s\r\n' "Ведомость разговоров. Телефон:$2" "$call"
  } | iconv -f UTF-8 -t CP1251 >"$1"
}
statement "$scratch/good.fixture" "$label"
statement "$scratch/mismatch.fixture" "$other"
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
  HOME=$scratch/home WINEPREFIX=$scratch/prefix WINEDEBUG=-all $runAs "$wine" "$@"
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
    # shellcheck disable=SC2086
    (cd "$caller" && $runAs env TMPDIR="$tmp" LC_ALL=C ${TOLVEK_M_FOR_TEST:+TOLVEK_M="$TOLVEK_M_FOR_TEST"} \
      "$bin/tolvek_m-folder" "$@" </dev/null >"$scratch/out.raw" 2>"$scratch/err")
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
cp "$scratch/good.fixture" "$month/page.html"
expect 'good.htm: done' 'UPPER.HTM: done' 'with space.htm: done' 'mismatch.htm: refused' \
  'locked.htm: failed with code 75'
if [ "$unreadable" = yes ]; then
  cp "$scratch/good.fixture" "$month/unreadable.htm"
  printf 'unreadable.htm: failed with code 75\n' >>"$scratch/expected"
fi
if [ "$mode" = posix ]; then
  # Wine does not list a dangling link, Linux does.
  ln -s "$scratch/nowhere.htm" "$month/gone.htm"
  printf 'gone.htm: failed with code 53\n' >>"$scratch/expected"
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
check "month: mismatch.txt holds what the refused run wrote" same "$month/mismatch.txt" "$mismatchReport"
check "month: the read-only report is unchanged" same "$month/locked.txt" "$scratch/old.txt"
check "month: no report for the unreadable statement" absent "$month/unreadable.txt"
check "month: no report for the dangling link" absent "$month/gone.txt"
check "month: no report for the folder named old.htm" absent "$month/old.txt"
check "month: the user's tolvek_m.ini in the folder is unchanged" same "$month/tolvek_m.ini" "$scratch/user.ini"
check "month: the user's tolvek_m.ini where it ran is unchanged" same "$caller/tolvek_m.ini" "$scratch/user.ini"
check "month: the statements are unchanged" same "$month/good.htm" "$scratch/good.fixture"
check "month: page.html is no statement" absent "$month/page.txt"
check "month: the private folder is gone" noTemporaryLeft
listing() { (cd "$1" && LC_ALL=C ls -A); }
{
  printf '%s\n' good.htm good.txt UPPER.HTM UPPER.txt 'with space.htm' 'with space.txt' \
    mismatch.htm mismatch.txt locked.htm locked.txt old.htm tolvek_m.ini notes.txt page.html
  [ "$unreadable" = no ] || echo unreadable.htm
  [ "$mode" = cmd ] || echo gone.htm
} | LC_ALL=C sort >"$scratch/expected.listing"
listing "$month" >"$scratch/listing"
check "month: the folder holds the statements, their reports and nothing more" \
  same "$scratch/listing" "$scratch/expected.listing" || diff "$scratch/expected.listing" "$scratch/listing"

# --- A folder of good statements only, without a tolvek_m.ini of its own.
fine=$scratch/fine
mkdir "$fine"
cp "$scratch/good.fixture" "$fine/a.htm"
cp "$scratch/good.fixture" "$fine/b.Htm"
[ -z "$runAs" ] || chown -R 65534:65534 "$fine"
runScript "$(folderArg "$fine")"
expect 'a.htm: done' 'b.Htm: done'
check "fine: exit status 0" [ "$status" -eq 0 ]
check "fine: both done" same "$scratch/out" "$scratch/expected"
check "fine: b.txt is the report made by hand" same "$fine/b.txt" "$goodReport"
check "fine: no tolvek_m.ini left in the folder" absent "$fine/tolvek_m.ini"
check "fine: the private folder is gone" noTemporaryLeft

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

  # --- Interrupted in the middle of a conversion, by each signal it traps.
  # The stand-in converter notes its process id and waits to be stopped.
  stub=$scratch/stub
  printf '#!/bin/sh\necho $$ >"%s/stub.pid"\nexec sleep 30\n' "$scratch" >"$stub"
  chmod 755 "$stub"
  chmod 777 "$scratch"
  for signal in TERM:143 HUP:129 INT:130; do
    name=${signal%%:*}
    rm -f "$scratch/stub.pid"
    # A shell starts its background jobs with SIGINT ignored, and a shell
    # cannot trap what it was started ignoring: perl restores the default.
    # shellcheck disable=SC2016,SC2086
    (cd "$caller" && exec $runAs perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die' \
      env TMPDIR="$tmp" TOLVEK_M="$stub" "$bin/tolvek_m-folder" "$fine" \
      </dev/null >"$scratch/out" 2>"$scratch/err") &
    runner=$!
    waited=0
    while [ ! -s "$scratch/stub.pid" ] && [ "$waited" -lt 100 ]; do
      sleep 0.1
      waited=$((waited + 1))
    done
    stubPid=$(cat "$scratch/stub.pid" 2>/dev/null)
    # The runner became the script through exec; the stub runs by now.
    kill -s "$name" "$runner" 2>/dev/null
    wait "$runner"
    status=$?
    check "SIG$name: exit status ${signal#*:}" [ "$status" -eq "${signal#*:}" ]
    check "SIG$name: the conversion was stopped" stopped "$stubPid"
    check "SIG$name: says it was interrupted" grep -q interrupted "$scratch/err"
    check "SIG$name: the user's tolvek_m.ini is unchanged" same "$caller/tolvek_m.ini" "$scratch/user.ini"
    check "SIG$name: no tolvek_m.ini in the folder" absent "$fine/tolvek_m.ini"
    check "SIG$name: the private folder is gone" noTemporaryLeft
  done
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
