#!/bin/sh
# SPDX-License-Identifier: MIT
# Distribution. The package lines of docs/DEVELOPING.md are those of
# .ci/packages.d. A plain `cmake --install` installs no Debian metadata.
# The Debian source package is built from a clean copy of the tree
# (dpkg-buildpackage -us -uc: source and binary, with the unit and
# end-to-end tests run by dh_auto_test); the .changes passes lintian
# (errors and warnings fail) and the converter hardening-check. The .deb is
# unpacked in a scratch root (dpkg-deb -x), where its manual page renders
# without a warning under UTF-8 and LANG=C and passes mandoc's lint, and
# its files, versions, README and folder script are checked. Its
# autopkgtest runs: under CI (CI=true, as root on a throw-away machine) by
# autopkgtest on the installed package, which is removed again afterwards;
# elsewhere the same debian/tests scripts run on the scratch root. The
# Windows .zip is built, with the page of the web build (tolvek_m.html) when
# Emscripten is here (the .deb never carries it), checked and, under Wine,
# its programs' --version and its folder script run. A missing tool skips
# its part with a note, or fails the tier under CI (tools/tier-lib.sh).
set -eu
cd "$(dirname "$0")/../.."
root=$(pwd)
tierName="package tier"
. tools/tier-lib.sh
jobs=${TOLVEK_JOBS:-2}
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvek_m-package.XXXXXX")
installed=no
# dpkg's setting that leaves /usr/share/doc out, while the autopkgtest
# installs the package under CI.
noDocs=/etc/dpkg/dpkg.cfg.d/tolvek-m-test-no-docs
cleanUp() {
  rm -f "$noDocs" 2>/dev/null || true
  # Under CI autopkgtest installs the package: no later tier may find it.
  if [ "$installed" = yes ]; then
    dpkg -r tolvek-m-dbgsym tolvek-m >/dev/null 2>&1 || dpkg -r tolvek-m >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanUp EXIT

fail() {
  echo "package tier: $1" >&2
  exit 1
}
# theOne PATH...: the one path a glob matched, or the tier fails (a glob
# that matches nothing stays as it is written).
theOne() {
  if [ $# -ne 1 ] || [ ! -e "$1" ]; then
    fail "expected one file, found: $*"
  fi
  printf '%s\n' "$1"
}
# The converter clears the screen of a terminal it finds; the runs here
# have none.
detached() { setsid -w "$@" </dev/null; }
# The packages a list file names, one a line, in order, each once.
packagesOf() { sed 's/#.*//' "$@" | tr -s ' \t' '[\n*]' | awk 'NF && !seen[$0]++'; }
sameSet() { [ "$(echo "$1" | tr ' ' '\n' | sort -u)" = "$(echo "$2" | tr ' ' '\n' | sort -u)" ]; }
words() { tr '\n' ' ' | sed 's/ $//'; }

# The one version: project()'s in CMakeLists.txt (debian/changelog repeats
# it, and the debian_metadata test fails when the two part).
version=$(sed -n 's/^project(tolvek_m VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in CMakeLists.txt's project()"

# --- The developer notes' prerequisites: their first apt-get line names the
# packages of the two set-up commands (.ci/packages.d/base.txt), their
# second those of the further tiers (every other list), so that neither can
# drift.
notes=docs/DEVELOPING.md
base=$(packagesOf .ci/packages.d/base.txt | words)
set --
for list in .ci/packages.d/*.txt; do
  [ "$list" = .ci/packages.d/base.txt ] || set -- "$@" "$list"
done
further=$(packagesOf "$@" | grep -vxF "$(packagesOf .ci/packages.d/base.txt)" | words)
sed -n 's/^apt-get install //p' "$notes" >"$work/notes.lines"
[ "$(wc -l <"$work/notes.lines")" -eq 2 ] ||
  fail "$notes should have two \"apt-get install\" lines (set-up, further tiers), has $(wc -l <"$work/notes.lines")"
sameSet "$(sed -n 1p "$work/notes.lines")" "$base" ||
  fail "$notes's first apt-get line should name .ci/packages.d/base.txt: apt-get install $base"
sameSet "$(sed -n 2p "$work/notes.lines")" "$further" ||
  fail "$notes's second apt-get line should name the other .ci/packages.d lists: apt-get install $further"
sed -n 's/^apt-get install //p' README.md >"$work/readme.lines"
if [ "$(wc -l <"$work/readme.lines")" -ne 1 ] || ! sameSet "$(cat "$work/readme.lines")" "$base"; then
  fail "README.md should have one \"apt-get install\" line, for the set-up: apt-get install $base"
fi
echo "package tier: the apt-get lines of README.md and $notes match .ci/packages.d"
# The README is the user's: what a developer needs more goes to $notes.
[ "$(wc -l <README.md)" -le 150 ] ||
  fail "README.md has $(wc -l <README.md) lines, more than the user's 150: move the developer's part to $notes"

need cmake cmake || exit 0

# --- A plain install (to /usr/local) holds the program's files and no
# Debian metadata: no Debian changelog, lintian overrides or Debian
# copyright file, which belong to the Debian package alone.
cmake --preset release -B build/plain-install -DTOLVEK_TESTS=OFF >/dev/null
cmake --build build/plain-install -j "$jobs" --target tolvek_m folder_script >/dev/null
DESTDIR=$work/plain cmake --install build/plain-install --strip >/dev/null
(cd "$work/plain" && find . ! -type d | LC_ALL=C sort) >"$work/plain.files"
prefix=./usr/local
printf '%s\n' $prefix/bin/tolvek_m $prefix/bin/tolvek_m-folder $prefix/share/doc/tolvek-m/LICENSE \
  $prefix/share/doc/tolvek-m/README.md $prefix/share/doc/tolvek-m/examples/expected.txt \
  $prefix/share/doc/tolvek-m/examples/statement.htm $prefix/share/doc/tolvek-m/examples/tolvek_m.ini \
  $prefix/share/man/man1/tolvek_m-folder.1 $prefix/share/man/man1/tolvek_m.1 >"$work/plain.expected"
diff "$work/plain.expected" "$work/plain.files" >&2 ||
  fail "cmake --install to /usr/local installs other files than these (< expected, > installed)"
echo "package tier: cmake --install to /usr/local installs the program's files and no Debian metadata"

# --- The Debian source package, from a clean copy: the orig tarball made
# by tools/make-orig.sh from the tree as git would commit it now, unpacked
# under build/debian with debian/ added, where dpkg-buildpackage leaves the
# source and binary packages.
debianPart="50-package: the Debian package"
if need git git "$debianPart" && need dpkg-buildpackage dpkg-dev "$debianPart" &&
  need dh debhelper "$debianPart" && need hardening-check devscripts "$debianPart" &&
  need lintian lintian "$debianPart" && need groff groff "$debianPart" &&
  need man man-db "$debianPart" && need mandoc mandoc "$debianPart" &&
  need file file "$debianPart"; then
  debian=build/debian
  source=$debian/tolvek-m-$version
  rm -rf "$debian"
  orig=$(sh tools/make-orig.sh --worktree "$debian") || fail "tools/make-orig.sh failed"
  [ "$orig" = "$debian/tolvek-m_$version.orig.tar.gz" ] || fail "tools/make-orig.sh made $orig"
  tar -xzf "$orig" -C "$debian"
  [ ! -e "$source/debian" ] || fail "the orig tarball carries debian/"
  cp -R debian "$source/"
  echo "package tier: dpkg-buildpackage -us -uc in $source (log: $debian/build.log)"
  if ! (cd "$source" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc) \
    >"$debian/build.log" 2>&1; then
    tail -n 60 "$debian/build.log" >&2
    fail "dpkg-buildpackage failed (the whole log: $debian/build.log)"
  fi
  grep -E '^[0-9]+% tests passed' "$debian/build.log" | sed 's/^/package tier: dh_auto_test: /'
  # A distribution's compiler may warn where ours does not: -Werror is for
  # the project's own presets alone. The package's None build type links as
  # one unit, as the README's build does.
  cache=$(theOne "$source"/obj-*/CMakeCache.txt)
  grep -qx 'TOLVEK_WERROR:BOOL=OFF' "$cache" || fail "the Debian build has TOLVEK_WERROR on"
  grep -qx 'CMAKE_BUILD_TYPE:STRING=None' "$cache" || fail "the Debian build's type is not None"
  grep -q -- '-flto' "$(dirname "$cache")/src/CMakeFiles/tolvek_core.dir/flags.make" ||
    fail "the Debian build compiles without link-time optimisation"
  echo "package tier: the Debian build: no -Werror, build type None with link-time optimisation"
  # ctest's list of the tests it did not run: a build dependency missing.
  notRan=$(sed -n '/^The following tests did not run:/,/^$/s/^[[:space:]]*[0-9]* - //p' "$debian/build.log" |
    words)
  [ -z "$notRan" ] || skipPart "dh_auto_test did not run $notRan" "50-package: dh_auto_test" "did not run $notRan"
  changes=$(theOne "$debian"/tolvek-m_*_*.changes)
  deb=$debian/tolvek-m_${version}-1_$(dpkg --print-architecture).deb
  for file in "$deb" "$debian/tolvek-m_$version-1.dsc" "$debian/tolvek-m_$version-1.debian.tar.xz"; do
    [ -f "$file" ] || fail "dpkg-buildpackage made no $file"
  done
  depends=$(dpkg-deb -f "$deb" Depends)
  case $depends in
    libc6 | "libc6 ("*")") ;;
    *) fail "the .deb depends on more than libc: $depends" ;;
  esac
  echo "package tier: built $changes (Depends: $depends)"

  # Errors and warnings fail; the informational and pedantic tags are
  # shown. Overrides, each with its reason, are in debian/.
  lintian --pedantic -I --fail-on error,warning "$changes" >"$work/lintian.out" 2>"$work/lintian.err" || {
    cat "$work/lintian.out" "$work/lintian.err" >&2
    fail "lintian finds errors or warnings in $changes"
  }
  cat "$work/lintian.out"
  # An override that no longer matches anything hides nothing: it goes.
  ! grep -q 'unused-override' "$work/lintian.out" ||
    fail "lintian finds an unused override: $(grep 'unused-override' "$work/lintian.out" | words)"
  echo "package tier: lintian --pedantic passes $changes (source and binary), no unused override"
  # Standards-Version: the newest Debian Policy this lintian knows.
  policies=/usr/share/lintian/data/debian-policy/releases.json
  if [ -f "$policies" ]; then
    newest=$(sed -n 's/.*"version" *: *"\([0-9]*\.[0-9]*\.[0-9]*\)\(\.[0-9]*\)\{0,1\}".*/\1/p' "$policies" |
      sort -t. -k1,1n -k2,2n -k3,3n | tail -n 1)
    declared=$(sed -n 's/^Standards-Version: *//p' debian/control)
    [ "$declared" = "$newest" ] ||
      fail "debian/control says Standards-Version: $declared; this lintian knows Policy $newest"
    echo "package tier: Standards-Version $declared, the newest Policy this lintian knows"
  fi

  scratch=$work/root
  dpkg-deb -x "$deb" "$scratch"
  converter=$scratch/usr/bin/tolvek_m
  # Every hardening feature of the Debian build flags (hardening=+all);
  # control-flow protection where they include it (dpkg 1.22 on), as
  # Debian 12's do not.
  cfProtection=--nocfprotection
  if DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS | grep -q -- -fcf-protection; then
    cfProtection=''
  fi
  # shellcheck disable=SC2086 # an option or none
  hardening-check $cfProtection "$converter" >"$work/hardening" || {
    cat "$work/hardening" >&2
    fail "hardening-check finds the converter unprotected"
  }
  sed 's/^/package tier: /' "$work/hardening"
  doc=/usr/share/doc/tolvek-m
  (cd "$scratch" && find . ! -type d | LC_ALL=C sort) >"$work/deb.files"
  readme=README.md
  [ "$(wc -c <README.md)" -le 4096 ] || readme=README.md.gz
  for file in ./usr/bin/tolvek_m ./usr/bin/tolvek_m-folder ./usr/share/man/man1/tolvek_m.1.gz \
    ./usr/share/man/man1/tolvek_m-folder.1.gz .$doc/copyright .$doc/changelog.Debian.gz \
    .$doc/$readme .$doc/examples/tolvek_m.ini .$doc/examples/statement.htm \
    .$doc/examples/expected.txt; do
    grep -qx "$file" "$work/deb.files" || fail "the .deb lacks $file"
  done
  # The page would make Emscripten a build dependency of the source package.
  ! grep -q 'tolvek_m\.html$' "$work/deb.files" || fail "the .deb carries tolvek_m.html"
  if [ "$readme" = README.md.gz ]; then
    gzip -dc "$scratch$doc/README.md.gz" >"$work/README.md"
  else
    cp "$scratch$doc/README.md" "$work/README.md"
  fi
  cmp -s "$work/README.md" README.md || fail "the .deb's $readme is not README.md"
  file "$converter" | grep -q ', stripped' || fail "/usr/bin/tolvek_m is not stripped"
  [ "$("$converter" --version | head -n 1)" = "tolvek_m $version" ] ||
    fail "tolvek_m --version does not say tolvek_m $version"
  [ "$(env -u TOLVEK_M "$scratch/usr/bin/tolvek_m-folder" --version | head -n 1)" = "tolvek_m-folder $version" ] ||
    fail "tolvek_m-folder --version does not say tolvek_m-folder $version"
  gzip -dc "$scratch$doc/changelog.Debian.gz" | head -n 1 | grep -qF "tolvek-m ($version-1) unstable;" ||
    fail "the Debian changelog's entry is not for $version-1 in unstable"
  head -n 1 "$scratch$doc/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"

  # --- The manual page as the package has it: its header carries the
  # version and a date mandoc can read; groff and man warn about nothing,
  # under UTF-8 and under LANG=C, where each Cyrillic letter falls back to
  # its Latin transliteration; it names the package's files.
  page=$work/tolvek_m.1
  gzip -dc "$scratch/usr/share/man/man1/tolvek_m.1.gz" >"$page"
  grep -Eq "^\\.TH TOLVEK_M 1 [0-9]{4}-[0-9]{2}-[0-9]{2} \"tolvek_m $version\" " "$page" ||
    fail "the manual page's header lacks a YYYY-MM-DD date and \"tolvek_m $version\": $(grep '^\.TH' "$page")"
  groff -man -Tutf8 -ww "$page" >"$work/man.groff" 2>"$work/man.warnings"
  if [ -s "$work/man.warnings" ]; then
    cat "$work/man.warnings" >&2
    fail "groff warns about the manual page"
  fi
  for locale in C.UTF-8 C; do
    LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" >"$work/man.$locale" 2>"$work/man.errors"
    if [ -s "$work/man.errors" ]; then
      cat "$work/man.errors" >&2
      fail "man --warnings complains about the manual page under LC_ALL=$locale"
    fi
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' DIAGNOSTICS FILES EXAMPLES \
      'Error code  at pgm-ctr: location' "$doc/examples/" "$doc/$readme" "$doc/copyright"; do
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
  mandoc -T lint -W warning "$page" >"$work/mandoc.lint" 2>&1 || true
  if [ -s "$work/mandoc.lint" ]; then
    cat "$work/mandoc.lint" >&2
    fail "mandoc finds faults in the manual page"
  fi
  for command in tolvek_m tolvek_m-folder; do
    MANPATH=$scratch/usr/share/man LC_ALL=C MANWIDTH=80 man "$command" >"$work/page" 2>"$work/page.err" ||
      fail "man $command fails on the unpacked package: $(cat "$work/page.err")"
    grep -qF "tolvek_m $version" "$work/page" || fail "man $command does not show tolvek_m $version"
  done
  echo "package tier: the manual page renders cleanly under UTF-8 and LANG=C and passes mandoc's lint"

  cp -r "$scratch$doc/examples" "$work/folder"
  detached env -u TOLVEK_M "$scratch/usr/bin/tolvek_m-folder" "$work/folder" >"$work/folder.out" ||
    fail "the packaged tolvek_m-folder failed: $(cat "$work/folder.out")"
  [ "$(cat "$work/folder.out")" = "statement.htm: done" ] ||
    fail "tolvek_m-folder said: $(cat "$work/folder.out")"
  cmp "$work/folder/statement.txt" "$scratch$doc/examples/expected.txt" ||
    fail "tolvek_m-folder's report differs from the example's expected.txt"
  cmp "$work/folder/tolvek_m.ini" "$scratch$doc/examples/tolvek_m.ini" ||
    fail "tolvek_m-folder changed the folder's tolvek_m.ini"
  echo "package tier: unpacked in a scratch root: files, versions, README, manual pages and the folder script"

  # --- The autopkgtest (debian/tests/control). A test marked skippable
  # that exits 77 is a skip, which under CI fails the tier.
  tests=$source/debian/tests
  awk '/^Tests:/ { sub(/^Tests: */, ""); gsub(/,/, " "); names = $0 }
    /^Restrictions:.*skippable/ { skippable = 1 }
    /^$/ { if (names != "") print names, (skippable ? "skippable" : "-"); names = ""; skippable = 0 }
    END { if (names != "") print names, (skippable ? "skippable" : "-") }' "$tests/control" >"$work/adt.tests"
  if strict; then
    [ "$(id -u)" -eq 0 ] || fail "under CI the autopkgtest installs the package, which needs root"
    need autopkgtest autopkgtest
    # As on a minimal image or in a container, whose dpkg leaves the
    # documents out: the tests must not need /usr/share/doc.
    printf 'path-exclude=/usr/share/doc/*\n' >"$noDocs"
    installed=yes
    status=0
    autopkgtest --output-dir "$work/adt" "$changes" -- null >"$work/adt.log" 2>&1 || status=$?
    rm -f "$noDocs"
    sed 's/^/package tier: autopkgtest: /' "$work/adt/summary" 2>/dev/null || true
    # Status 2: every test passed or was skipped (a skippable one exited
    # 77), which under CI is a failure too, with what the test said.
    if [ "$status" -eq 2 ]; then
      awk '$2 == "SKIP" { print $1 }' "$work/adt/summary" >"$work/adt.skipped"
      while read -r name; do
        notRun "autopkgtest $name: $(tail -n 1 "$work/adt/$name-stdout" 2>/dev/null)" "autopkgtest $name"
      done <"$work/adt.skipped"
    fi
    if [ "$status" -ne 0 ]; then
      tail -n 40 "$work/adt.log" >&2
      fail "autopkgtest failed or skipped a test (exit $status; under CI nothing is skipped)"
    fi
    [ ! -e "$doc/examples" ] || fail "dpkg installed $doc/examples in spite of path-exclude"
    dpkg -r tolvek-m-dbgsym tolvek-m >/dev/null 2>&1 || dpkg -r tolvek-m >/dev/null
    installed=no
    if dpkg-query -W -f '${db:Status-Status}' tolvek-m 2>/dev/null | grep -qx installed; then
      fail "tolvek-m is still installed after the autopkgtest"
    fi
    echo "package tier: autopkgtest passed on the installed package, without /usr/share/doc, which is removed again"
  else
    echo "package tier: not under CI, nothing is installed: the autopkgtest's scripts run in the source tree on the scratch root's programs"
    while read -r names skippable; do
      for name in $names; do
        status=0
        mkdir -p "$work/adt-tmp/$name"
        (cd "$source" && AUTOPKGTEST_TMP=$work/adt-tmp/$name PATH="$scratch/usr/bin:$PATH" \
          sh "debian/tests/$name") >"$work/adt.$name" 2>&1 || status=$?
        said=$(tail -n 1 "$work/adt.$name")
        if [ "$status" -eq 77 ] && [ "$skippable" = skippable ]; then
          skipPart "autopkgtest $name: $said" "autopkgtest $name" "$said"
        elif [ "$status" -ne 0 ]; then
          cat "$work/adt.$name" >&2
          fail "the autopkgtest $name failed on the scratch root (exit $status)"
        else
          echo "package tier: autopkgtest $name: $said"
        fi
      done
    done <"$work/adt.tests"
  fi
fi

# --- The Windows .zip, from a cross build of the converter alone, with the
# page of the web preset beside it (docs/CMakeLists.txt) when Emscripten is
# here.
if have x86_64-w64-mingw32-g++-posix || have x86_64-w64-mingw32-g++; then
  page=$root/build/web/tolvek_m.html
  if need emcc emscripten "50-package: the page in the Windows .zip" &&
    need npm nodejs "50-package: the page in the Windows .zip"; then
    cmake --preset web >/dev/null
    cmake --build --preset web -j "$jobs" --target tolvek_m_html >/dev/null
  else
    page=$root/build/no-page/tolvek_m.html
  fi
  cmake -S . -B build/windows-package -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTOLVEK_TESTS=OFF -DTOLVEK_WEB_PAGE="$page" >/dev/null
  cmake --build build/windows-package -j "$jobs" --target tolvek_m folder_script
  grep -q -- '-flto' build/windows-package/src/CMakeFiles/tolvek_core.dir/flags.make ||
    fail "the Windows .zip's converter is built without link-time optimisation"
  rm -rf build/windows-package/packages
  (cd build/windows-package && cpack -G ZIP >/dev/null)
  zip=$(theOne "build/windows-package/packages/tolvek_m-$version-windows-"*.zip)
  mkdir "$work/zip"
  (cd "$work/zip" && cmake -E tar xf "$root/$zip")
  top=$(basename "$(theOne "$work/zip"/*)")
  unpacked=$work/zip/$top
  for file in tolvek_m.exe tolvek_m-folder.cmd README.txt README-ru.txt LICENSE.txt examples/tolvek_m.ini \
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
  # README.txt and the clerk's README-ru.txt: UTF-8 with a byte-order mark,
  # for Notepad to show the Cyrillic on any Windows (docs/CMakeLists.txt
  # says why).
  for readme in README.txt README-ru.txt; do
    if [ "$(head -c 3 "$unpacked/$readme" | od -An -tx1 | tr -d ' ')" != efbbbf ] ||
      ! iconv -f UTF-8 -t UTF-8 "$unpacked/$readme" >/dev/null 2>&1 || ! crlfOnly "$unpacked/$readme"; then
      fail "$readme in the .zip is not UTF-8 with a byte-order mark and CR LF line ends"
    fi
  done
  grep -qF 'Отправить' "$unpacked/README-ru.txt" || fail "README-ru.txt in the .zip does not say «Отправить»"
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
    status=0
    sh tests/folder/folder_script_test.sh cmd "$unpacked/tolvek_m-folder.cmd" \
      "$unpacked/tolvek_m.exe" "$wine" >"$work/folder-cmd.log" 2>&1 || status=$?
    case $status in
      0) ;;
      77)
        said=$(tail -n 1 "$work/folder-cmd.log" | sed 's/^SKIP: //')
        skipPart "the .zip's folder script left parts out: $said" "50-package: the .zip's folder script" "$said"
        ;;
      *)
        cat "$work/folder-cmd.log" >&2
        fail "the .zip's tolvek_m-folder.cmd failed its test"
        ;;
    esac
    echo "package tier: the .zip's programs say $version and its folder script passed under Wine"
  else
    missingTool Wine wine64 "50-package: the .zip under Wine"
  fi
else
  missingTool "the MinGW-w64 cross compiler" g++-mingw-w64-x86-64-posix "50-package: the Windows .zip"
fi
echo "package tier: passed"
