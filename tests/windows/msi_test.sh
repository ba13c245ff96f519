#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows installer under Wine, as an administrator runs it. The MSI's
# entries, named in Russian, and its icon in Apps & Features, as its tables
# hold them; msiexec /qn installs it under Program Files with its Start-menu
# entries (the Russian guide, the English README, the page when the build
# carries it), its desktop entry to drop statements on and its Send to entry
# (or without the latter, when told), and the installed converter converts
# the example and the statements Send to or a drop gives it; an MSI of a
# higher version replaces it, leaving one product; the lower one is then
# refused; a rebuild of the same version replaces it too; msiexec /x leaves
# no file and no registry key of the product.
# $1 the Wine prefix, $2 Wine, $3 wixl, $4 the build's MSI, $5 its version,
# $6 the script that makes an MSI of another version from the build, $7
# tolvek_m.exe of the build, $8 the examples folder, $9 a scratch folder,
# $10 yes when the build carries the page (tolvek_m.html), else no.
set -u
prefix=$1
wine=$2
wixl=$3
msi=$4
version=$5
makeMsi=$6
exe=$7
examples=$8
work=$9
page=${10}
# shellcheck source=tests/windows/msi_lib.sh
. "$(dirname "$0")/msi_lib.sh"
case $wixl in
  "" | *-NOTFOUND) skipTest "wixl is missing (package wixl): no MSI to install" ;;
esac
startChecks
if [ ! -f "$msi" ] || [ -z "$(find "$msi" -newer "$exe")" ]; then
  echo "FAIL: $msi is missing or older than $exe: cmake --build --preset windows --target msi"
  exit 1
fi
ownDesktops

checkMsi "$msi" tolvek_m "$page"

drive=$prefix/drive_c
folder=$drive/Program\ Files/tolvek_m
installed='C:\Program Files\tolvek_m'
# Windows puts the Start-menu and desktop entries of a per-machine install
# under ProgramData and the Public profile, Wine under the installing
# user's profile: either will do.
shortcutsUnder=$drive/users
shortcutsAlsoUnder=$drive/ProgramData
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# The products of ours Apps & Features lists: their codes and versions, one
# "CODE VERSION" line each.
products() {
  wine reg query "$uninstall" /s
  tr -d '\r' <"$work/out" | awk '
    /^HKEY_/ { n = split($0, parts, "\\"); key = parts[n]; name = ""; ver = "" }
    $1 == "DisplayName" { name = $3 }
    $1 == "DisplayVersion" { ver = $3 }
    $1 == "DisplayName" || $1 == "DisplayVersion" {
      if (name == "tolvek_m" && ver != "" && !(key in seen)) { seen[key] = 1; print key, ver }
    }'
}
# The value NAME of product CODE's Uninstall key.
productValue() {
  wine reg query "$uninstall\\$1" /v "$2"
  tr -d '\r' <"$work/out" | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}

# An earlier run that stopped half-way left its product installed.
products >"$work/leftover"
while read -r code _; do
  msiexec /x "$code"
done <"$work/leftover"

# What Send to does with the statements chosen in Explorer, and a drop of
# them on the desktop entry: the installed converter, in the entry's working
# folder, given their full paths. Each report must land beside its
# statement, nothing in the installed folder.
convertsGivenStatements() {
  rm -rf "$work/sent"
  mkdir -p "$work/sent"
  cp "$examples/statement.htm" "$work/sent/january.htm"
  cp "$examples/statement.htm" "$work/sent/march 2026.htm"
  sent="Z:$(echo "$work/sent" | sed 's|/|\\|g')"
  find "$folder" | sort >"$work/before.files"
  (cd "$folder" && wine "$installed\\tolvek_m.exe" "$sent\\january.htm" "$sent\\march 2026.htm")
  status=$?
  [ "$status" = 0 ] || fail "$1: the run on given statements ended with $status: $(cat "$work/out" "$work/err")"
  for name in january 'march 2026'; do
    cmp -s "$work/sent/$name.txt" "$examples/expected.txt" ||
      fail "$1: the run on given statements gave no report $name.txt equal to the example's expected one"
  done
  find "$folder" | sort >"$work/after.files"
  cmp -s "$work/before.files" "$work/after.files" ||
    fail "$1: the run on given statements left files in $installed: $(comm -13 "$work/before.files" "$work/after.files")"
}

# A text for Notepad: UTF-8 with a byte-order mark, CR LF line ends.
checkNotepadText() {
  if [ "$(head -c 3 "$1" | od -An -tx1 | tr -d ' ')" != efbbbf ] ||
    ! iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1 ||
    [ "$(grep -c '' "$1")" -ne "$(grep -c "$(printf '\r')\$" "$1")" ]; then
    fail "$2: $1 is not UTF-8 with a byte-order mark and CR LF line ends"
  fi
}

# expectOne VERSION WHEN: one product of ours, of VERSION, and its files.
expectOne() {
  products >"$work/products"
  if [ "$(wc -l <"$work/products")" != 1 ]; then
    fail "$2: $(wc -l <"$work/products") products of ours, expected one: $(tr '\n' ' ' <"$work/products")"
    return
  fi
  read -r code shown <"$work/products"
  [ "$shown" = "$1" ] || fail "$2: version $shown installed, expected $1"
  [ "$(productValue "$code" Publisher)" = "The tolvek_m authors" ] ||
    fail "$2: publisher is [$(productValue "$code" Publisher)]"
  for file in tolvek_m.exe README.txt README-ru.txt LICENSE.txt examples/tolvek_m.ini \
    examples/statement.htm examples/expected.txt; do
    [ -f "$folder/$file" ] || fail "$2: $installed\\$file is not installed"
  done
  checkNotepadText "$folder/README-ru.txt" "$2"
  # The guides speak of the page, and of its entry, as the build has it.
  for guide in README-ru.txt README.txt; do
    if [ "$page" = yes ] && ! grep -qF "$pageEntry" "$folder/$guide"; then
      fail "$2: $guide does not name the page's entry, $pageEntry"
    elif [ "$page" != yes ] && grep -qF 'tolvek_m.html' "$folder/$guide"; then
      fail "$2: $guide speaks of tolvek_m.html, though the build made no page"
    fi
  done
  checkEntries "$2"
  checkShortcut "$sendTo" SendTo "$installed\\tolvek_m.exe" "$2"
  checkProductIcon "$code" 'HKLM\Software\Classes\Installer\Products' "$2"
  convertsTheExample "$2"
  convertsGivenStatements "$2"
}

# Without the Send to entry, as for an install by the system account.
if msiexec /i "$msi" ADDLOCAL=Program; then
  [ -f "$folder/tolvek_m.exe" ] || fail "ADDLOCAL=Program: $installed\\tolvek_m.exe is not installed"
  checkEntries ADDLOCAL=Program
  [ -z "$(shortcutOf "$sendTo" SendTo)" ] ||
    fail "ADDLOCAL=Program made the Send to entry"
  msiexec /x "$msi" || fail "msiexec /x after ADDLOCAL=Program failed: $(cat "$work/msiexec.log")"
else
  fail "msiexec /i $msi ADDLOCAL=Program failed: $(cat "$work/msiexec.log")"
fi

# The MSI of the build.
if msiexec /i "$msi"; then
  expectOne "$version" "installed"
else
  fail "msiexec /i $msi failed: $(cat "$work/msiexec.log")"
fi

# A higher version, from the same build.
higher=$(echo "$version" | awk -F. '{ print $1 "." $2 "." $3 + 1 }')
sh "$makeMsi" "$higher" "$work/higher.msi" >"$work/make.log" 2>&1 || {
  cat "$work/make.log"
  fail "no MSI of version $higher"
}
if msiexec /i "$work/higher.msi"; then
  expectOne "$higher" "upgraded to $higher"
else
  fail "msiexec /i of version $higher over $version failed: $(cat "$work/msiexec.log")"
fi

# The lower version over the higher one is refused and changes nothing.
if msiexec /i "$msi"; then
  fail "version $version was installed over $higher"
fi
expectOne "$higher" "after $version was refused"

# A rebuild of the installed version, with a product code of its own.
sh "$makeMsi" "$higher" "$work/rebuilt.msi" >"$work/make.log" 2>&1 || {
  cat "$work/make.log"
  fail "no second MSI of version $higher"
}
if msiexec /i "$work/rebuilt.msi"; then
  expectOne "$higher" "reinstalled $higher"
else
  fail "msiexec /i of a rebuilt $higher failed: $(cat "$work/msiexec.log")"
fi

# The codes that name the product in the registry: the upgrade code and
# the product codes, as written and as the installer packs them (each
# group of the first three reversed, each byte of the rest swapped).
codes=$(for package in "$msi" "$work/higher.msi" "$work/rebuilt.msi"; do
  msiinfo export "$package" Property | tr -d '\r' | awk '$1 == "ProductCode" || $1 == "UpgradeCode" { print $2 }'
done | tr -d '{}' | tr a-f A-F | sort -u)

if ! msiexec /x "$work/rebuilt.msi"; then
  fail "msiexec /x failed: $(cat "$work/msiexec.log")"
fi
products >"$work/products"
[ ! -s "$work/products" ] || fail "uninstalled, but still listed: $(tr '\n' ' ' <"$work/products")"
[ ! -e "$folder" ] || fail "uninstalled, but $installed is left: $(cd "$folder" && find .)"
for link in "$readmeRussian" "$readmeEnglish" "$pageEntry" "$desktopEntry" "$sendTo"; do
  [ -z "$(shortcutOf "$link" '*')" ] || fail "uninstalled, but $(shortcutOf "$link" '*') is left"
done
exportRegistry "$work/registry.txt"
for code in $codes; do
  echo "$code"
  packedCode "$code"
done >"$work/codes"
grep -iF -f "$work/codes" "$work/registry.txt" >"$work/left" && fail "uninstalled, but the registry still names the product: $(head -n 5 "$work/left")"
grep -iF -e '\\Software\\tolvek_m]' -e 'Program Files\\tolvek_m' -e "$readmeRussian" \
  -e "$readmeEnglish" -e "$pageEntry" -e "$desktopEntry" -e "$sendTo" "$work/registry.txt" >"$work/left" &&
  fail "uninstalled, but the registry keeps: $(head -n 5 "$work/left")"

finish "MSI install, upgrade and removal under Wine passed"
