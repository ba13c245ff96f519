# shellcheck shell=sh disable=SC2154
# SPDX-License-Identifier: MIT
# Sourced by the installer's tests (msi_test.sh, msi_user_test.sh): Wine
# and msiexec as they run them, the entries each MSI makes, and the checks
# both make of an MSI and of what it installed. The caller sets prefix (the
# Wine prefix), wine, work (a scratch folder), examples (the examples
# folder) and page (yes when the build carries the page) first, and before
# the checks of an install: folder and installed (the installed folder, as
# Linux and as Windows name it) and shortcutsUnder (where its entries land,
# with shortcutsAlsoUnder when they land in two folders). Shellcheck,
# reading this file alone, is told so on the first line.
# shellcheck source=tools/tier-lib.sh
. "$(dirname "$0")/../../tools/tier-lib.sh"
# The program's icon, which Apps & Features shows.
icon=$(dirname "$0")/../../packaging/windows/tolvek_m.ico

failures=0
# The test is skipped without msiinfo; else it starts in an empty scratch
# folder.
startChecks() {
  have msiinfo || skipTest "msiinfo is missing (package msitools)"
  rm -rf "$work"
  mkdir -p "$work"
}
# printf, since the messages hold Windows paths, whose backslashes echo
# may read as escapes.
fail() {
  printf 'FAIL: %s\n' "$1"
  failures=$((failures + 1))
}

# Wine as wine-run.sh starts it, and without its menu builder, which would
# copy every Start-menu entry into the desktop's menus outside the prefix.
# The output goes to files: msiexec may start Wine's installer service,
# which keeps any pipe it inherits open.
wine() {
  WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d' \
    "$wine" "$@" </dev/null >"$work/out" 2>"$work/err"
}
msiexec() {
  wine msiexec "$@" /qn
  status=$?
  cp "$work/out" "$work/msiexec.log"
  return $status
}

# Wine makes each profile's Desktop a link to the Linux user's home; the
# desktop entries are to land in the prefix instead, and go with it.
ownDesktops() {
  for desktop in "$prefix/drive_c/users"/*/Desktop; do
    if [ -L "$desktop" ]; then
      rm -f "$desktop" && mkdir "$desktop"
    fi
  done
}

# The entries' names (packaging/windows/msi-texts.cmake), the same in both
# scopes, and what each starts, as the MSI's Shortcut table holds them: its
# folder, its name, its target, its arguments (none) and its working folder.
readmeRussian='tolvek_m — инструкция'
readmeEnglish='tolvek_m — README (English)'
pageEntry='tolvek_m — в браузере'
sendTo='tolvek_m — преобразовать выписки'
desktopEntry='Преобразовать выписки'
# entries PAGE: one row each, for an MSI with the page (yes) or without.
entries() {
  row() { printf '%s\t%s\t[INSTALLDIR]%s\t\tINSTALLDIR\n' "$@"; }
  row DesktopFolder "$desktopEntry" tolvek_m.exe
  row ProgramMenuFolder "$readmeEnglish" README.txt
  row ProgramMenuFolder "$readmeRussian" README-ru.txt
  row SendToFolder "$sendTo" tolvek_m.exe
  if [ "$1" = yes ]; then
    row ProgramMenuFolder "$pageEntry" tolvek_m.html
  fi
}

# checkMsi MSI PRODUCT PAGE: the MSI's entries are those above (PAGE says
# whether it carries the page), their English in their descriptions; it
# installs the page exactly when PAGE says so; Apps & Features names it
# PRODUCT and shows the program's icon.
checkMsi() {
  msiinfo export "$1" Shortcut | tr -d '\r' | awk -F '\t' 'NR > 3 {
      name = $3; sub(/^[^|]*\|/, "", name)
      print $2 "\t" name "\t" $5 "\t" $6 "\t" $12 }' | LC_ALL=C sort >"$work/shortcuts"
  entries "$3" | LC_ALL=C sort >"$work/shortcuts.expected"
  diff "$work/shortcuts.expected" "$work/shortcuts" >"$work/shortcuts.diff" ||
    fail "$1: the entries differ from the expected ones (< expected, > made): $(cat "$work/shortcuts.diff")"
  # The descriptions: Russian (whose letters are two bytes in UTF-8, the
  # first D0h or D1h), then English; the English README's English alone.
  msiinfo export "$1" Shortcut | tr -d '\r' | LC_ALL=C awk -F '\t' 'NR > 3 &&
      $1 != "ReadmeShortcut" && !($7 ~ /^[^A-Za-z]*[\320\321]/ && $7 ~ /\. [A-Z][a-z]* [a-z]/) {
      print $1 ": " $7 }' >"$work/descriptions"
  [ ! -s "$work/descriptions" ] ||
    fail "$1: descriptions not in Russian, then English: $(cat "$work/descriptions")"
  msiinfo export "$1" File | tr -d '\r' | awk -F '\t' '$3 == "tolvek_m.html"' >"$work/page"
  if [ "$3" = yes ] && [ ! -s "$work/page" ]; then
    fail "$1 does not carry tolvek_m.html"
  elif [ "$3" != yes ] && [ -s "$work/page" ]; then
    fail "$1 carries tolvek_m.html, though the build made no page"
  fi
  msiinfo export "$1" Property | tr -d '\r' >"$work/properties"
  product=$(awk -F '\t' '$1 == "ProductName" { print $2 }' "$work/properties")
  [ "$product" = "$2" ] || fail "$1: Apps & Features names it [$product], expected [$2]"
  shown=$(awk -F '\t' '$1 == "ARPPRODUCTICON" { print $2 }' "$work/properties")
  if [ -z "$shown" ]; then
    fail "$1: Apps & Features shows no icon (no ARPPRODUCTICON)"
  elif ! msiinfo extract "$1" "Icon.$shown" 2>/dev/null | cmp -s - "$icon"; then
    fail "$1: the icon $shown of Apps & Features is not packaging/windows/tolvek_m.ico"
  fi
}

# checkLink LINK TARGET FOLDER WHEN: the shell link LINK starts TARGET in
# FOLDER, with no arguments of its own. The link keeps the target's path as
# plain text, the working folder in UTF-16 after its length, which strings
# reads as a character of its own when it is a printable one; a flag of
# its 21st byte (20h) says it holds arguments.
checkLink() {
  name=$(basename "$1")
  strings -a "$1" | grep -qxF "$2" || fail "$4: $name does not start $2"
  # The folder through the environment: awk -v would read its backslashes
  # as escapes.
  strings -a -el "$1" | folder=$3 awk '
    $0 == ENVIRON["folder"] || substr($0, 2) == ENVIRON["folder"] { found = 1 }
    END { exit !found }' ||
    fail "$4: $name does not start in $3"
  flags=$(od -An -tu1 -j20 -N1 "$1" | tr -d ' ')
  [ $((flags & 32)) = 0 ] || fail "$4: $name gives arguments of its own"
}

# exportRegistry FILE [ROOT]: the registry (under ROOT, such as
# HKEY_LOCAL_MACHINE) as UTF-8 text in FILE.
exportRegistry() {
  rm -f "$work/export.reg"
  (cd "$work" && wine regedit /E export.reg ${2:+"$2"})
  iconv -f UTF-16LE -t UTF-8 "$work/export.reg" | tr -d '\r' >"$1"
  [ -s "$1" ] || fail "the registry ${2:+under $2 }could not be exported"
}

# packedCode CODE: a product or upgrade code (no braces, capitals) as the
# installer packs it in its registry keys: each group of the first three
# reversed, each byte of the rest swapped.
packedCode() {
  echo "$1" | awk -F- '
    function reverse(s,  r, i) { r = ""; for (i = length(s); i > 0; i--) r = r substr(s, i, 1); return r }
    function swap(s,  r, i) { r = ""; for (i = 1; i < length(s); i += 2) r = r substr(s, i + 1, 1) substr(s, i, 1); return r }
    { print reverse($1) reverse($2) reverse($3) swap($4 $5) }'
}

# checkProductIcon CODE KEY WHEN: the installed product CODE keeps the
# program's icon for Apps & Features, as the installer's record of it under
# KEY (of the install's scope) names it.
checkProductIcon() {
  packed=$(packedCode "$(echo "$1" | tr -d '{}' | tr a-f A-F)")
  wine reg query "$2\\$packed" /v ProductIcon
  path=$(tr -d '\r' <"$work/out" | sed -n 's/^ *ProductIcon *REG_[A-Z_]* *//p')
  file=$prefix/drive_c/$(printf '%s' "${path#?:\\}" | tr '\134' /)
  if [ -z "$path" ]; then
    fail "$3: the installed product keeps no icon for Apps & Features"
  elif ! cmp -s "$file" "$icon"; then
    fail "$3: the icon $path of Apps & Features is not packaging/windows/tolvek_m.ico"
  fi
}

# shortcutOf NAME FOLDER: the entry NAME (its link NAME.lnk) in a folder
# whose path ends in FOLDER (a pattern), under shortcutsUnder (and
# shortcutsAlsoUnder).
shortcutOf() {
  find "$shortcutsUnder" ${shortcutsAlsoUnder:+"$shortcutsAlsoUnder"} -path "*/$2/$1.lnk" \
    2>/dev/null | head -n 1
}
# checkShortcut NAME FOLDER TARGET WHEN [INSTALLED]: it must start TARGET in
# INSTALLED (the install's folder unless told), with no arguments of its
# own.
checkShortcut() {
  link=$(shortcutOf "$1" "$2")
  if [ -z "$link" ]; then
    fail "$4: no $2/$1.lnk under $shortcutsUnder"
    return
  fi
  checkLink "$link" "$3" "${5:-$installed}\\" "$4"
}
# checkEntries WHEN: every entry but Send to's, the page's as the build has
# it.
checkEntries() {
  checkShortcut "$readmeRussian" 'Start Menu/Programs' "$installed\\README-ru.txt" "$1"
  checkShortcut "$readmeEnglish" 'Start Menu/Programs' "$installed\\README.txt" "$1"
  checkShortcut "$desktopEntry" Desktop "$installed\\tolvek_m.exe" "$1"
  if [ "$page" = yes ]; then
    [ -f "$folder/tolvek_m.html" ] || fail "$1: $installed\\tolvek_m.html is not installed"
    checkShortcut "$pageEntry" 'Start Menu/Programs' "$installed\\tolvek_m.html" "$1"
  elif [ -n "$(shortcutOf "$pageEntry" '*')" ]; then
    fail "$1: an entry for the page, though the build made none"
  fi
}

# convertsTheExample WHEN: the installed converter, in a scratch folder
# holding the installed example: the report must be the example's expected
# one.
convertsTheExample() {
  rm -rf "$work/example"
  mkdir -p "$work/example"
  cp "$folder/examples/tolvek_m.ini" "$folder/examples/statement.htm" "$work/example/" ||
    { fail "$1: the example is not installed"; return; }
  (cd "$work/example" && wine "$installed\\tolvek_m.exe")
  status=$?
  # The report as the settings file names it, which the converter spells
  # in capitals.
  report=$(sed -n 2p "$examples/tolvek_m.ini" | tr -d '\r' | LC_ALL=C tr '[:lower:]' '[:upper:]')
  if [ "$status" != 0 ]; then
    fail "$1: the installed tolvek_m.exe ended with $status: $(cat "$work/err")"
  elif ! cmp -s "$work/example/$report" "$examples/expected.txt"; then
    fail "$1: the installed tolvek_m.exe's report differs from the example's expected one"
  fi
}

# finish MESSAGE: the count of failed checks and status 1, or MESSAGE.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "$1"
}
