#!/bin/sh
# SPDX-License-Identifier: MIT
# The resources of tolvek_m.exe, which Explorer reads without running it:
# a .rsrc section, the icon of packaging/windows/tolvek_m.ico in it, and the
# version information with this build's version and the description in
# English and in Russian (the Details tab shows the user's).
# $1 objdump of the cross tools, $2 tolvek_m.exe, $3 the project's version,
# $4 the icon, $5 a scratch folder.
set -u
objdump=$1
exe=$2
version=$3
icon=$4
work=$5
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() {
  printf 'FAIL: %s\n' "$1"
  failures=$((failures + 1))
}

"$objdump" -h "$exe" | grep -q ' \.rsrc ' || fail "$exe has no .rsrc section"

# The version strings, in UTF-16 as the resource keeps them: each value
# follows its name.
strings -a -el "$exe" >"$work/strings"
for name in FileVersion ProductVersion; do
  [ "$(grep -A1 -x "$name" "$work/strings" | grep -cx "$version")" -eq 2 ] ||
    fail "$name is not $version in both languages"
done
for value in 'tolvek_m: converts a telephone statement into its report' tolvek_m.exe \
  'The tolvek_m authors' 041904B0 040904B0; do
  grep -qxF "$value" "$work/strings" || fail "no version string [$value]"
done
# The Russian description holds Cyrillic, which strings leaves out: its
# UTF-16 bytes, in hexadecimal, must be in the file's.
hex() { od -An -v -tx1 | tr -d ' \n'; }
od -An -v -tx1 "$exe" | tr -d ' \n' >"$work/hex"
printf '%s' 'tolvek_m: преобразует телефонную выписку в отчёт' | iconv -f UTF-8 -t UTF-16LE | hex \
  >"$work/needle"
grep -qF -f "$work/needle" "$work/hex" || fail "no Russian FileDescription"

# Every image of the icon, as the .ico holds it: its directory gives each
# one's size and offset (16 bytes an entry after 6 of head).
count=$(od -An -tu2 -j4 -N2 "$icon" | tr -d ' ')
[ "${count:-0}" -ge 1 ] || fail "$icon holds no image"
i=0
while [ "$i" -lt "${count:-0}" ]; do
  size=$(od -An -tu4 -j$((6 + 16 * i + 8)) -N4 "$icon" | tr -d ' ')
  offset=$(od -An -tu4 -j$((6 + 16 * i + 12)) -N4 "$icon" | tr -d ' ')
  dd if="$icon" bs=1 skip="$offset" count="$size" 2>/dev/null | hex >"$work/needle"
  grep -qF -f "$work/needle" "$work/hex" || fail "image $((i + 1)) of $icon is not in $exe"
  i=$((i + 1))
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the resources of tolvek_m.exe passed"
