#!/bin/sh
# Distribution: the manual page renders without a warning; the .deb is
# built, installed with dpkg -i, run on its installed example and removed;
# the Windows .zip is built, checked and, under Wine, run on its example and
# with its folder script. A missing tool skips its part with a note, or
# fails the tier under CI (tools/tier-lib.sh).
set -eu
cd "$(dirname "$0")/../.."
root=$(pwd)
tierName="package tier"
. tools/tier-lib.sh
jobs=${TOLVEK_JOBS:-2}
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvek_m-package.XXXXXX")
installed=no
cleanUp() {
  if [ "$installed" = yes ]; then
    dpkg -r tolvek-m >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanUp EXIT

fail() {
  echo "package tier: $1" >&2
  exit 1
}
# The converter clears the screen of a terminal it finds; the runs here
# have none.
detached() { setsid -w "$@" </dev/null; }

# --- The manual page: groff warns about nothing, man renders it.
if need groff groff && need man man-db; then
  groff -man -Tutf8 -ww docs/tolvek_m.1 >"$work/man.groff" 2>"$work/man.warnings"
  if [ -s "$work/man.warnings" ]; then
    cat "$work/man.warnings" >&2
    fail "groff warns about docs/tolvek_m.1"
  fi
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l docs/tolvek_m.1 >"$work/man.txt" 2>"$work/man.errors"
  if [ -s "$work/man.errors" ]; then
    cat "$work/man.errors" >&2
    fail "man -l complains about docs/tolvek_m.1"
  fi
  for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' DIAGNOSTICS FILES EXAMPLES \
    'НОМЕРА ТЛФ НЕ СОВПАДАЮТ' 'Error code  at pgm-ctr: location'; do
    grep -q "$section" "$work/man.txt" || fail "the manual page lacks \"$section\""
  done
  echo "package tier: manual page renders cleanly"
fi

# --- The .deb: built in release with the C++ run-time linked in.
if need cpack cmake && need dpkg-deb dpkg && need dpkg-shlibdeps dpkg-dev && need file file; then
  cmake --preset release -B build/package -DTOLVEK_TESTS=OFF -DTOLVEK_STATIC_RUNTIME=ON >/dev/null
  cmake --build build/package -j "$jobs" --target tolvek_m
  rm -rf build/package/packages
  (cd build/package && cpack -G DEB >/dev/null)
  deb=$(ls build/package/packages/tolvek-m_*.deb)
  dpkg-deb -c "$deb" | awk '{print $6}' >"$work/deb.files"
  for file in ./usr/bin/tolvek_m ./usr/bin/tolvek_m-folder ./usr/share/man/man1/tolvek_m.1 \
    ./usr/share/doc/tolvek_m/README.md ./usr/share/doc/tolvek_m/examples/tolvek_m.ini \
    ./usr/share/doc/tolvek_m/examples/statement.htm ./usr/share/doc/tolvek_m/examples/expected.txt; do
    grep -qx "$file" "$work/deb.files" || fail "the .deb lacks $file"
  done
  depends=$(dpkg-deb -f "$deb" Depends)
  case $depends in
    libc6 | "libc6 ("*")") ;;
    *) fail "the .deb depends on more than libc: $depends" ;;
  esac
  echo "package tier: built $deb (Depends: $depends)"

  if [ "$(id -u)" -ne 0 ]; then
    notRun "the install test needs root (dpkg -i)"
  elif dpkg-query -W tolvek-m >/dev/null 2>&1; then
    notRun "the install test: tolvek-m is installed already and is left alone"
  else
    installed=yes
    dpkg -i "$deb" >/dev/null
    [ "$(command -v tolvek_m)" = /usr/bin/tolvek_m ] || fail "dpkg -i did not install /usr/bin/tolvek_m"
    [ "$(man -w tolvek_m)" = /usr/share/man/man1/tolvek_m.1 ] || fail "man does not find tolvek_m(1)"
    cp -r /usr/share/doc/tolvek_m/examples "$work/example"
    (cd "$work/example" && detached tolvek_m 2>"$work/run.err") ||
      fail "the installed converter failed on the installed example: $(cat "$work/run.err")"
    cmp "$work/example/REPORT.TXT" /usr/share/doc/tolvek_m/examples/expected.txt ||
      fail "the installed converter's report differs from the example's expected.txt"
    cp -r /usr/share/doc/tolvek_m/examples "$work/folder"
    detached tolvek_m-folder "$work/folder" >"$work/folder.out" ||
      fail "the installed tolvek_m-folder failed: $(cat "$work/folder.out")"
    [ "$(cat "$work/folder.out")" = "statement.htm: done" ] ||
      fail "tolvek_m-folder said: $(cat "$work/folder.out")"
    cmp "$work/folder/statement.txt" /usr/share/doc/tolvek_m/examples/expected.txt ||
      fail "tolvek_m-folder's report differs from the example's expected.txt"
    cmp "$work/folder/tolvek_m.ini" /usr/share/doc/tolvek_m/examples/tolvek_m.ini ||
      fail "tolvek_m-folder changed the folder's tolvek_m.ini"
    dpkg -r tolvek-m >/dev/null
    installed=no
    if [ -e /usr/bin/tolvek_m ] || [ -e /usr/share/man/man1/tolvek_m.1 ]; then
      fail "dpkg -r left files behind"
    fi
    echo "package tier: installed, ran the example and the folder script, removed"
  fi
fi

# --- The Windows .zip, from a cross build of the converter alone.
if have x86_64-w64-mingw32-g++-posix || have x86_64-w64-mingw32-g++; then
  cmake -S . -B build/windows-package -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTOLVEK_TESTS=OFF >/dev/null
  cmake --build build/windows-package -j "$jobs" --target tolvek_m
  rm -rf build/windows-package/packages
  (cd build/windows-package && cpack -G ZIP >/dev/null)
  zip=$(ls build/windows-package/packages/tolvek_m-*-windows-*.zip)
  mkdir "$work/zip"
  (cd "$work/zip" && cmake -E tar xf "$root/$zip")
  top=$(ls "$work/zip")
  unpacked=$work/zip/$top
  for file in tolvek_m.exe tolvek_m-folder.cmd README.txt examples/tolvek_m.ini \
    examples/statement.htm examples/expected.txt; do
    [ -f "$unpacked/$file" ] || fail "the .zip lacks $top/$file"
  done
  for text in README.txt tolvek_m-folder.cmd; do
    if LC_ALL=C grep -q '[^[:print:][:space:]]' "$unpacked/$text" ||
      [ "$(grep -c '' "$unpacked/$text")" -ne "$(grep -c "$(printf '\r')\$" "$unpacked/$text")" ]; then
      fail "$text in the .zip is not plain ASCII with CR LF line ends"
    fi
  done
  # One .exe that needs nothing beside it: only system DLLs are imported.
  objdump=$(command -v x86_64-w64-mingw32-objdump || echo objdump)
  "$objdump" -p "$unpacked/tolvek_m.exe" | awk '/DLL Name:/ {print $3}' >"$work/dlls"
  if grep -viqE '^(kernel32|msvcrt|user32|advapi32|ucrtbase|api-ms-win-.*)\.dll$' "$work/dlls"; then
    fail "tolvek_m.exe needs DLLs beside it: $(tr '\n' ' ' <"$work/dlls")"
  fi
  echo "package tier: built $zip"

  wine=''
  if [ -x /usr/lib/wine/wine64 ]; then
    wine=/usr/lib/wine/wine64
  elif have wine64; then
    wine=$(command -v wine64)
  elif have wine; then
    wine=$(command -v wine)
  fi
  if [ -n "$wine" ]; then
    sh tests/folder/folder_script_test.sh cmd "$unpacked/tolvek_m-folder.cmd" \
      "$unpacked/tolvek_m.exe" "$wine" || fail "the .zip's tolvek_m-folder.cmd failed its test"
    echo "package tier: the .zip's folder script passed under Wine"
  else
    missingTool Wine wine64
  fi
else
  missingTool "the MinGW-w64 cross compiler" g++-mingw-w64-x86-64-posix
fi
echo "package tier: passed"
