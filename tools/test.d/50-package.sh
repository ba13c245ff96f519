#!/bin/sh
# SPDX-License-Identifier: MIT
# Distribution. The README's package lines are those of .ci/packages.d. The
# release build for the .deb makes the manual pages, which render without a
# warning under UTF-8 and under LANG=C and pass mandoc's lint. The .deb
# passes lintian (errors and warnings fail) and is unpacked in a scratch
# root (dpkg -x, no root needed, nothing installed on this machine), where
# its converter runs the example, its folder script a folder, and man finds
# both pages. Every version in it is project()'s. The Windows .zip is built,
# checked and, under Wine, its programs' --version and its folder script
# run; it carries the page of the web build (tolvek_m.html), the .deb does
# not. A missing tool skips its part with a note, or fails the tier under
# CI (tools/tier-lib.sh).
set -eu
cd "$(dirname "$0")/../.."
root=$(pwd)
tierName="package tier"
. tools/tier-lib.sh
jobs=${TOLVEK_JOBS:-2}
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvek_m-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "package tier: $1" >&2
  exit 1
}
# The converter clears the screen of a terminal it finds; the runs here
# have none.
detached() { setsid -w "$@" </dev/null; }
# The packages a list file names, one a line, in order, each once.
packagesOf() { sed 's/#.*//' "$@" | tr -s ' \t' '[\n*]' | awk 'NF && !seen[$0]++'; }
sameSet() { [ "$(echo "$1" | tr ' ' '\n' | sort -u)" = "$(echo "$2" | tr ' ' '\n' | sort -u)" ]; }
words() { tr '\n' ' ' | sed 's/ $//'; }

# --- The README's prerequisites: its first apt-get line names the packages
# of the two set-up commands (.ci/packages.d/base.txt), its second those of
# the further tiers (every other list), so that neither can drift.
base=$(packagesOf .ci/packages.d/base.txt | words)
set --
for list in .ci/packages.d/*.txt; do
  [ "$list" = .ci/packages.d/base.txt ] || set -- "$@" "$list"
done
further=$(packagesOf "$@" | grep -vxF "$(packagesOf .ci/packages.d/base.txt)" | words)
sed -n 's/^apt-get install //p' README.md >"$work/readme.lines"
[ "$(wc -l <"$work/readme.lines")" -eq 2 ] ||
  fail "README.md should have two \"apt-get install\" lines (set-up, further tiers), has $(wc -l <"$work/readme.lines")"
sameSet "$(sed -n 1p "$work/readme.lines")" "$base" ||
  fail "README.md's first apt-get line should name .ci/packages.d/base.txt: apt-get install $base"
sameSet "$(sed -n 2p "$work/readme.lines")" "$further" ||
  fail "README.md's second apt-get line should name the other .ci/packages.d lists: apt-get install $further"
echo "package tier: README's apt-get lines match .ci/packages.d"

# --- The release build for the .deb: installed under /usr, the converter
# linked against libc alone. It makes the manual pages, the copyright file
# and the changelog.
need cmake cmake || exit 0
cmake --preset release -B build/package -DTOLVEK_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build/package -j "$jobs"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package/CMakeCache.txt)
[ -n "$version" ] || fail "no project version in build/package/CMakeCache.txt"
page=build/package/docs/tolvek_m.1

# --- The manual page: its header carries the version and a date mandoc can
# read; groff and man warn about nothing, under UTF-8 and under LANG=C,
# where each Cyrillic letter falls back to its Latin transliteration.
grep -Eq "^\\.TH TOLVEK_M 1 [0-9]{4}-[0-9]{2}-[0-9]{2} \"tolvek_m $version\" " "$page" ||
  fail "the manual page's header lacks a YYYY-MM-DD date and \"tolvek_m $version\": $(grep '^\.TH' "$page")"
if need groff groff && need man man-db; then
  groff -man -Tutf8 -ww "$page" >"$work/man.groff" 2>"$work/man.warnings"
  if [ -s "$work/man.warnings" ]; then
    cat "$work/man.warnings" >&2
    fail "groff warns about $page"
  fi
  for locale in C.UTF-8 C; do
    LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" >"$work/man.$locale" 2>"$work/man.errors"
    if [ -s "$work/man.errors" ]; then
      cat "$work/man.errors" >&2
      fail "man --warnings complains about $page under LC_ALL=$locale"
    fi
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' DIAGNOSTICS FILES EXAMPLES \
      'Error code  at pgm-ctr: location' '/usr/share/doc/tolvek-m/examples/'; do
      grep -qF -- "$section" "$work/man.$locale" ||
        fail "the manual page lacks \"$section\" under LC_ALL=$locale"
    done
  done
  grep -qF 'НОМЕРА ТЛФ НЕ СОВПАДАЮТ' "$work/man.C.UTF-8" ||
    fail "the manual page lacks the mismatch message in Cyrillic under UTF-8"
  grep -qF 'NOMERA TLF NE SOVPADAYUT' "$work/man.C" ||
    fail "the manual page lacks the transliterated mismatch message under LANG=C"
  if LC_ALL=C grep -q '[^[:print:][:space:]]' "$work/man.C"; then
    fail "the manual page under LANG=C holds bytes other than ASCII"
  fi
  echo "package tier: manual page renders cleanly under UTF-8 and LANG=C"
fi
if need mandoc mandoc; then
  mandoc -T lint -W warning "$page" >"$work/mandoc.lint" 2>&1 || true
  if [ -s "$work/mandoc.lint" ]; then
    cat "$work/mandoc.lint" >&2
    fail "mandoc finds faults in $page"
  fi
  echo "package tier: mandoc finds no fault in the manual page"
fi

# --- The .deb.
if need cpack cmake && need dpkg-deb dpkg && need dpkg-shlibdeps dpkg-dev && need file file; then
  rm -rf build/package/packages
  (cd build/package && cpack -G DEB >/dev/null)
  deb=$(ls build/package/packages/tolvek-m_*.deb)
  doc=/usr/share/doc/tolvek-m
  dpkg-deb -c "$deb" | awk '{print $6}' >"$work/deb.files"
  for file in ./usr/bin/tolvek_m ./usr/bin/tolvek_m-folder ./usr/share/man/man1/tolvek_m.1.gz \
    ./usr/share/man/man1/tolvek_m-folder.1.gz .$doc/copyright .$doc/changelog.Debian.gz \
    .$doc/README.md .$doc/examples/tolvek_m.ini .$doc/examples/statement.htm \
    .$doc/examples/expected.txt; do
    grep -qx "$file" "$work/deb.files" || fail "the .deb lacks $file"
  done
  # The page would make Emscripten a build dependency of the source package.
  ! grep -q 'tolvek_m\.html$' "$work/deb.files" || fail "the .deb carries tolvek_m.html"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] ||
    fail "the .deb's version is $(dpkg-deb -f "$deb" Version), not $version-1"
  depends=$(dpkg-deb -f "$deb" Depends)
  case $depends in
    libc6 | "libc6 ("*")") ;;
    *) fail "the .deb depends on more than libc: $depends" ;;
  esac
  echo "package tier: built $deb (Depends: $depends)"

  if need lintian lintian; then
    # Errors and warnings fail; the informational tags are shown, and those
    # of hardening must not be there. (Overrides, each with its reason, are
    # in docs/debian/lintian-overrides.)
    lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.out" 2>"$work/lintian.err" ||
      {
        cat "$work/lintian.out" "$work/lintian.err" >&2
        fail "lintian finds errors or warnings in $deb"
      }
    cat "$work/lintian.out"
    if grep -E 'hardening-no-(relro|bindnow|pie)' "$work/lintian.out" >&2; then
      fail "the converter lacks hardening"
    fi
    echo "package tier: lintian passes $deb"
  fi

  # Unpacked in a scratch root: the files as dpkg would install them, run
  # in place, without root and without touching this machine's packages.
  scratch=$work/root
  dpkg-deb -x "$deb" "$scratch"
  file "$scratch/usr/bin/tolvek_m" | grep -q ', stripped' || fail "/usr/bin/tolvek_m is not stripped"
  [ "$("$scratch/usr/bin/tolvek_m" --version | head -n 1)" = "tolvek_m $version" ] ||
    fail "tolvek_m --version does not say tolvek_m $version"
  [ "$(env -u TOLVEK_M "$scratch/usr/bin/tolvek_m-folder" --version | head -n 1)" = "tolvek_m-folder $version" ] ||
    fail "tolvek_m-folder --version does not say tolvek_m-folder $version"
  gzip -dc "$scratch$doc/changelog.Debian.gz" | head -n 1 | grep -qF "tolvek-m ($version-1) " ||
    fail "the Debian changelog's entry is not for $version-1"
  head -n 1 "$scratch$doc/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
  for command in tolvek_m tolvek_m-folder; do
    MANPATH=$scratch/usr/share/man LC_ALL=C MANWIDTH=80 man "$command" >"$work/page" 2>"$work/page.err" ||
      fail "man $command fails on the unpacked package: $(cat "$work/page.err")"
    grep -qF "tolvek_m $version" "$work/page" || fail "man $command does not show tolvek_m $version"
  done

  cp -r "$scratch$doc/examples" "$work/example"
  (cd "$work/example" && detached "$scratch/usr/bin/tolvek_m" 2>"$work/run.err") ||
    fail "the packaged converter failed on the packaged example: $(cat "$work/run.err")"
  cmp "$work/example/REPORT.TXT" "$scratch$doc/examples/expected.txt" ||
    fail "the packaged converter's report differs from the example's expected.txt"
  cp -r "$scratch$doc/examples" "$work/folder"
  detached env -u TOLVEK_M "$scratch/usr/bin/tolvek_m-folder" "$work/folder" >"$work/folder.out" ||
    fail "the packaged tolvek_m-folder failed: $(cat "$work/folder.out")"
  [ "$(cat "$work/folder.out")" = "statement.htm: done" ] ||
    fail "tolvek_m-folder said: $(cat "$work/folder.out")"
  cmp "$work/folder/statement.txt" "$scratch$doc/examples/expected.txt" ||
    fail "tolvek_m-folder's report differs from the example's expected.txt"
  cmp "$work/folder/tolvek_m.ini" "$scratch$doc/examples/tolvek_m.ini" ||
    fail "tolvek_m-folder changed the folder's tolvek_m.ini"
  echo "package tier: unpacked in a scratch root: versions, manual pages, the example and the folder script"
fi

# --- The Windows .zip, from a cross build of the converter alone, with the
# page of the web preset beside it (docs/CMakeLists.txt) when Emscripten is
# here.
if have x86_64-w64-mingw32-g++-posix || have x86_64-w64-mingw32-g++; then
  page=$root/build/web/tolvek_m.html
  if need emcc emscripten && need npm nodejs; then
    cmake --preset web >/dev/null
    cmake --build --preset web -j "$jobs" --target tolvek_m_html >/dev/null
  else
    page=$root/build/no-page/tolvek_m.html
  fi
  cmake -S . -B build/windows-package -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTOLVEK_TESTS=OFF -DTOLVEK_WEB_PAGE="$page" >/dev/null
  cmake --build build/windows-package -j "$jobs" --target tolvek_m folder_script
  rm -rf build/windows-package/packages
  (cd build/windows-package && cpack -G ZIP >/dev/null)
  zip=$(ls "build/windows-package/packages/tolvek_m-$version-windows-"*.zip)
  mkdir "$work/zip"
  (cd "$work/zip" && cmake -E tar xf "$root/$zip")
  top=$(ls "$work/zip")
  unpacked=$work/zip/$top
  for file in tolvek_m.exe tolvek_m-folder.cmd README.txt LICENSE.txt examples/tolvek_m.ini \
    examples/statement.htm examples/expected.txt; do
    [ -f "$unpacked/$file" ] || fail "the .zip lacks $top/$file"
  done
  if [ -f "$page" ]; then
    cmp -s "$page" "$unpacked/tolvek_m.html" || fail "the .zip lacks $top/tolvek_m.html of the web build"
    grep -qF 'tolvek_m.html' "$unpacked/README.txt" || fail "README.txt in the .zip does not name tolvek_m.html"
  elif [ -e "$unpacked/tolvek_m.html" ]; then
    fail "the .zip carries a tolvek_m.html though no web build was made"
  fi
  crlfOnly() { [ "$(grep -c '' "$1")" -eq "$(grep -c "$(printf '\r')\$" "$1")" ]; }
  for text in tolvek_m-folder.cmd LICENSE.txt; do
    if LC_ALL=C grep -q '[^[:print:][:space:]]' "$unpacked/$text" || ! crlfOnly "$unpacked/$text"; then
      fail "$text in the .zip is not plain ASCII with CR LF line ends"
    fi
  done
  # README.txt: UTF-8 with a byte-order mark, for Notepad to show the
  # mismatch message in Cyrillic (docs/CMakeLists.txt says why).
  if [ "$(head -c 3 "$unpacked/README.txt" | od -An -tx1 | tr -d ' ')" != efbbbf ] ||
    ! iconv -f UTF-8 -t UTF-8 "$unpacked/README.txt" >/dev/null 2>&1 || ! crlfOnly "$unpacked/README.txt"; then
    fail "README.txt in the .zip is not UTF-8 with a byte-order mark and CR LF line ends"
  fi
  for phrase in "tolvek_m $version for Windows" 'НОМЕРА ТЛФ НЕ СОВПАДАЮТ' 'NOMERA TLF NE SOVPADAYUT'; do
    grep -qF "$phrase" "$unpacked/README.txt" || fail "README.txt in the .zip lacks \"$phrase\""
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
    # Wine's own folder in the build tree, made once, quietly.
    prefix=$root/build/windows-package/wineprefix
    if [ ! -f "$prefix/system.reg" ]; then
      WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' "$wine" wineboot --init \
        </dev/null >/dev/null 2>&1 || true
    fi
    wineRun() { (cd "$unpacked" && sh "$root/cmake/wine-run.sh" "$prefix" "$wine" "$@" </dev/null); }
    [ "$(wineRun tolvek_m.exe --version | tr -d '\r' | head -n 1)" = "tolvek_m $version" ] ||
      fail "tolvek_m.exe --version does not say tolvek_m $version"
    [ "$(wineRun cmd /c tolvek_m-folder.cmd --version | tr -d '\r' | head -n 1)" = "tolvek_m-folder $version" ] ||
      fail "tolvek_m-folder.cmd --version does not say tolvek_m-folder $version"
    server=$(command -v wineserver || echo /usr/lib/wine/wineserver)
    WINEPREFIX=$prefix "$server" -w 2>/dev/null || true
    sh tests/folder/folder_script_test.sh cmd "$unpacked/tolvek_m-folder.cmd" \
      "$unpacked/tolvek_m.exe" "$wine" || fail "the .zip's tolvek_m-folder.cmd failed its test"
    echo "package tier: the .zip's programs say $version and its folder script passed under Wine"
  else
    missingTool Wine wine64
  fi
else
  missingTool "the MinGW-w64 cross compiler" g++-mingw-w64-x86-64-posix
fi
echo "package tier: passed"
