#!/bin/sh
# SPDX-License-Identifier: MIT
# The per-user MSI under Wine, in a prefix of its own made for the test (a
# user's fresh profile). Its entries, named as the per-machine one's, and
# Apps & Features naming it the user's own, as its tables hold them;
# msiexec /qn installs it under the user's AppData\Local\Programs with its
# Start-menu, desktop and Send to entries and its icon in Apps & Features,
# and the product writes nothing under HKEY_LOCAL_MACHINE nor Program
# Files; the installed converter converts the example. The per-machine MSI
# installed beside it keeps its own files; of the one Send to entry their
# names allow, the product installed first keeps its own, in either order;
# each is removed without the other's files; then nothing of either is left.
# $1 Wine, $2 the Wine server, $3 the per-user MSI, $4 the per-machine MSI,
# $5 the examples folder, $6 a scratch folder, $7 yes when the build carries
# the page (tolvek_m.html), else no.
set -u
wine=$1
wineserver=$2
userMsi=$3
machineMsi=$4
examples=$5
work=$6
page=$7
prefix=$work/prefix
# shellcheck source=tests/windows/msi_lib.sh
. "$(dirname "$0")/msi_lib.sh"
startChecks
[ -f "$userMsi" ] || skipTest "no per-user MSI $userMsi: cmake --build --preset windows --target msi"
checkMsi "$userMsi" 'tolvek_m (для себя, just me)' "$page"
# The lines of standard input that name the product: what of it a
# registry or a file tree would hold.
ourNames() {
  grep -iF -e 'tolvek_m' -e 'tolvek~1' -e 'README-ru'
}

# A prefix of its own: no earlier install of any scope is in it.
WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' "$wine" wineboot --init \
  </dev/null >/dev/null 2>&1
ownDesktops
drive=$prefix/drive_c
user=
for entry in "$drive/users"/*; do
  case ${entry##*/} in Public | public) ;; *) user=${entry##*/} ;; esac
done
home=$drive/users/$user
folder=$home/AppData/Local/Programs/tolvek_m
installed="C:\\users\\$user\\AppData\\Local\\Programs\\tolvek_m"
machineInstalled='C:\Program Files\tolvek_m'
shortcutsUnder=$home

exportRegistry "$work/machine-before.txt" HKEY_LOCAL_MACHINE
find "$drive" -path "$drive/users" -prune -o -print | sort >"$work/files-before.txt"

if ! msiexec /i "$userMsi"; then
  fail "msiexec /i $userMsi failed: $(cat "$work/out" "$work/err")"
fi
for file in tolvek_m.exe README.txt README-ru.txt LICENSE.txt examples/tolvek_m.ini; do
  [ -f "$folder/$file" ] || fail "$installed\\$file is not installed"
done
checkEntries installed
checkShortcut "$sendTo" SendTo "$installed\\tolvek_m.exe" installed

# Nothing of the product under HKEY_LOCAL_MACHINE, nothing new outside the
# user's profile (Program Files, ProgramData, the system's folders). The
# installer keeps its own record of every install there, a per-user one
# too (what Windows does as well): under Installer\UserData\ of the user's
# SID, and (Wine) the product's Uninstall key. Those are the installer's,
# not the package's; every other key is checked. The package itself names
# no key of the machine: no ALLUSERS, no registry row of HKLM (root 2) or
# of the install's scope (-1).
exportRegistry "$work/machine-after.txt" HKEY_LOCAL_MACHINE
code=$(msiinfo export "$userMsi" Property | tr -d '\r' | awk '$1 == "ProductCode" { print $2 }')
checkProductIcon "$code" 'HKCU\Software\Microsoft\Installer\Products' installed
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
exportRegistry "$work/user-after.txt" HKEY_CURRENT_USER
grep -qF '[HKEY_CURRENT_USER\Software\tolvek_m\PerUser]' "$work/user-after.txt" ||
  fail "the per-user install left no key of its own under HKEY_CURRENT_USER"

convertsTheExample "the per-user install"

# The per-machine MSI beside it, installed after it and before it: both in
# place, and the one Send to entry their names allow is the first one's,
# the second leaving its own out (packaging/windows/tolvek_m.wxs.in);
# removing the first takes that entry and nothing of the second. (Wine puts
# the per-machine install's Start-menu and desktop entries into the user's
# own folders, beside the per-user one's of the same names, where Windows
# keeps them in ProgramData and the Public profile: which of the two those
# start is not looked at.)
msiOf() {
  if [ "$1" = user ]; then printf '%s' "$userMsi"; else printf '%s' "$machineMsi"; fi
}
folderOf() {
  if [ "$1" = user ]; then printf '%s' "$folder"; else printf '%s' "$drive/Program Files/tolvek_m"; fi
}
installedOf() {
  if [ "$1" = user ]; then printf '%s' "$installed"; else printf '%s' "$machineInstalled"; fi
}
# beside FIRST SECOND: FIRST (user or machine) is installed; SECOND goes
# beside it, then both are removed, FIRST first.
beside() {
  when="the $2 install beside the $1 one"
  msiexec /i "$(msiOf "$2")" || fail "$when: msiexec /i failed: $(cat "$work/msiexec.log")"
  for scope in "$1" "$2"; do
    [ -f "$(folderOf "$scope")/tolvek_m.exe" ] || fail "$when: the $scope install has no tolvek_m.exe"
  done
  checkShortcut "$sendTo" SendTo "$(installedOf "$1")\\tolvek_m.exe" "$when" "$(installedOf "$1")"
  msiexec /x "$(msiOf "$1")" || fail "$when: msiexec /x of the $1 install failed"
  [ ! -e "$(folderOf "$1")" ] || fail "$when: the $1 install removed, but $(installedOf "$1") is left"
  [ -z "$(shortcutOf "$sendTo" SendTo)" ] ||
    fail "$when: the $1 install removed, but its Send to entry is left"
  [ -f "$(folderOf "$2")/tolvek_m.exe" ] ||
    fail "$when: removing the $1 install took the $2 one's tolvek_m.exe"
  msiexec /x "$(msiOf "$2")" || fail "$when: msiexec /x of the $2 install failed"
  left=$(find "$drive" -name '*tolvek_m*' -o -name "$desktopEntry.lnk" 2>/dev/null | head -n 3)
  [ -z "$left" ] || fail "$when: both removed, but files are left: $left"
}
beside user machine
msiexec /i "$machineMsi" || fail "msiexec /i $machineMsi failed: $(cat "$work/msiexec.log")"
beside machine user

WINEPREFIX=$prefix "$wineserver" -k >/dev/null 2>&1
finish "per-user MSI under Wine passed"
