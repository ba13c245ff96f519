#!/bin/sh
# SPDX-License-Identifier: MIT
# The per-user MSI under Wine, in a prefix of its own made for the test (a
# user's fresh profile): msiexec /qn installs it under the user's
# AppData\Local\Programs with its Start-menu and Send to entries, and the
# product writes nothing under HKEY_LOCAL_MACHINE nor Program Files; the
# installed converter converts the example. The per-machine MSI installed
# beside it keeps its own files and entries, and each is removed without
# the other; then nothing of either is left.
# $1 Wine, $2 the Wine server, $3 the per-user MSI, $4 the per-machine MSI,
# $5 the examples folder, $6 a scratch folder.
set -u
wine=$1
wineserver=$2
userMsi=$3
machineMsi=$4
examples=$5
work=$6
# shellcheck source=tools/tier-lib.sh
. "$(dirname "$0")/../../tools/tier-lib.sh"
have msiinfo || skipTest "msiinfo is missing (package msitools)"
[ -f "$userMsi" ] || skipTest "no per-user MSI $userMsi: cmake --build --preset windows --target msi"
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
failures=0
fail() {
  printf 'FAIL: %s\n' "$1"
  failures=$((failures + 1))
}
wine() {
  WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d' \
    "$wine" "$@" </dev/null >"$work/out" 2>"$work/err"
}
msiexec() {
  wine msiexec "$@" /qn
}
# The registry under ROOT (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER) as UTF-8
# text in FILE.
exportRegistry() {
  rm -f "$work/export.reg"
  (cd "$work" && wine regedit /E export.reg "$1")
  iconv -f UTF-16LE -t UTF-8 "$work/export.reg" | tr -d '\r' >"$2"
  [ -s "$2" ] || fail "the registry under $1 could not be exported"
}
# The lines of standard input that name the product: what of it a
# registry or a file tree would hold.
ourNames() {
  grep -iF -e 'tolvek_m' -e 'tolvek~1' -e 'README-ru'
}

# A prefix of its own: no earlier install of any scope is in it.
WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' "$wine" wineboot --init \
  </dev/null >/dev/null 2>&1
drive=$prefix/drive_c
user=
for entry in "$drive/users"/*; do
  case ${entry##*/} in Public | public) ;; *) user=${entry##*/} ;; esac
done
home=$drive/users/$user
folder=$home/AppData/Local/Programs/tolvek_m
installed="C:\\users\\$user\\AppData\\Local\\Programs\\tolvek_m"
mine=' (для себя, just me)'
readmeRussian="tolvek_m$mine — инструкция.lnk"
readmeEnglish="tolvek_m$mine — README (English).lnk"
sendTo="tolvek_m$mine — преобразовать выписки (convert statements).lnk"
machineSendTo='tolvek_m — преобразовать выписки (convert statements).lnk'

exportRegistry HKEY_LOCAL_MACHINE "$work/machine-before.txt"
find "$drive" -path "$drive/users" -prune -o -print | sort >"$work/files-before.txt"

if ! msiexec /i "$userMsi"; then
  fail "msiexec /i $userMsi failed: $(cat "$work/out" "$work/err")"
fi
for file in tolvek_m.exe README.txt README-ru.txt LICENSE.txt examples/tolvek_m.ini; do
  [ -f "$folder/$file" ] || fail "$installed\\$file is not installed"
done
# checkShortcut NAME FOLDER TARGET: in the user's profile, starting TARGET.
checkShortcut() {
  link=$(find "$home" -path "*/$2/$1" 2>/dev/null | head -n 1)
  if [ -z "$link" ]; then
    fail "no $2/$1 in the user's profile"
  elif ! strings -a "$link" | grep -qxF "$3"; then
    fail "$1 does not start $3"
  fi
}
checkShortcut "$readmeRussian" 'Start Menu/Programs' "$installed\\README-ru.txt"
checkShortcut "$readmeEnglish" 'Start Menu/Programs' "$installed\\README.txt"
checkShortcut "$sendTo" SendTo "$installed\\tolvek_m.exe"

# Nothing of the product under HKEY_LOCAL_MACHINE, nothing new outside the
# user's profile (Program Files, ProgramData, the system's folders). The
# installer keeps its own record of every install there, a per-user one
# too (what Windows does as well): under Installer\UserData\ of the user's
# SID, and (Wine) the product's Uninstall key. Those are the installer's,
# not the package's; every other key is checked. The package itself names
# no key of the machine: no ALLUSERS, no registry row of HKLM (root 2) or
# of the install's scope (-1).
exportRegistry HKEY_LOCAL_MACHINE "$work/machine-after.txt"
code=$(msiinfo export "$userMsi" Property | tr -d '\r' | awk '$1 == "ProductCode" { print $2 }')
awk -v code="$code" '
  /^\[/ {
    own = index($0, "\\Installer\\UserData\\S-1-5-21-") > 0 ||
          index($0, "\\CurrentVersion\\Uninstall\\" code "]") > 0
  }
  !own { print }' "$work/machine-after.txt" | ourNames >"$work/left" &&
  fail "the per-user install wrote under HKEY_LOCAL_MACHINE: $(head -n 5 "$work/left")"
msiinfo export "$userMsi" Property | tr -d '\r' | grep -q '^ALLUSERS' &&
  fail "the per-user MSI sets ALLUSERS"
msiinfo export "$userMsi" Registry | tr -d '\r' | awk -F '\t' 'NR > 3 && $2 != 1' >"$work/left"
[ ! -s "$work/left" ] || fail "the per-user MSI writes outside HKEY_CURRENT_USER: $(head -n 3 "$work/left")"
find "$drive" -path "$drive/users" -prune -o -print | sort >"$work/files-after.txt"
comm -13 "$work/files-before.txt" "$work/files-after.txt" | ourNames >"$work/left" &&
  fail "the per-user install wrote outside the user's profile: $(head -n 5 "$work/left")"
exportRegistry HKEY_CURRENT_USER "$work/user-after.txt"
grep -qF '[HKEY_CURRENT_USER\Software\tolvek_m\PerUser]' "$work/user-after.txt" ||
  fail "the per-user install left no key of its own under HKEY_CURRENT_USER"

# The installed converter converts the example.
mkdir -p "$work/example"
cp "$folder/examples/tolvek_m.ini" "$folder/examples/statement.htm" "$work/example/"
(cd "$work/example" && wine "$installed\\tolvek_m.exe")
report=$(sed -n 2p "$examples/tolvek_m.ini" | tr -d '\r' | LC_ALL=C tr '[:lower:]' '[:upper:]')
cmp -s "$work/example/$report" "$examples/expected.txt" ||
  fail "the per-user tolvek_m.exe's report differs from the example's expected one"

# The per-machine MSI beside it: both in place, each entry its own.
if msiexec /i "$machineMsi"; then
  [ -f "$drive/Program Files/tolvek_m/tolvek_m.exe" ] ||
    fail "beside the per-user one, the per-machine install has no tolvek_m.exe"
  checkShortcut "$machineSendTo" SendTo 'C:\Program Files\tolvek_m\tolvek_m.exe'
  checkShortcut "$sendTo" SendTo "$installed\\tolvek_m.exe"
else
  fail "msiexec /i $machineMsi beside the per-user install failed: $(cat "$work/out")"
fi
# Removing the per-user one leaves the per-machine one whole.
msiexec /x "$userMsi" || fail "msiexec /x $userMsi failed"
[ ! -e "$folder" ] || fail "removed, but $installed is left"
[ -z "$(find "$home" -name "$sendTo")" ] || fail "removed, but its Send to entry is left"
[ -f "$drive/Program Files/tolvek_m/tolvek_m.exe" ] ||
  fail "removing the per-user install took the per-machine one's tolvek_m.exe"
checkShortcut "$machineSendTo" SendTo 'C:\Program Files\tolvek_m\tolvek_m.exe'
msiexec /x "$machineMsi" || fail "msiexec /x $machineMsi failed"
[ -z "$(find "$drive" -name '*tolvek_m*' 2>/dev/null)" ] ||
  fail "both removed, but files are left: $(find "$drive" -name '*tolvek_m*' | head -n 3)"

WINEPREFIX=$prefix "$wineserver" -k >/dev/null 2>&1
if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "per-user MSI under Wine passed"
