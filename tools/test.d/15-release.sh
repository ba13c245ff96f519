#!/bin/sh
# SPDX-License-Identifier: MIT
# The README's build: the release preset built whole (every target, with
# _FORTIFY_SOURCE and -Werror, which the Debug build of the dev tier does
# not see) and its tests run. Then the tests that start the program (labels
# e2e, screen, folder and bench) once more as a Russian builder would run
# them: LANG=ru_RU.UTF-8 and LC_ALL unset, the locale made with localedef
# into a scratch LOCPATH where the system has none. Every such test sets
# the locale it expects, so both runs must pass.
set -eu
cd "$(dirname "$0")/../.."
tierName="release tier"
. tools/tier-lib.sh
cmake --preset release
cmake --build --preset release -j "${TOLVEK_JOBS:-2}"
runTests release

russian=ru_RU.UTF-8
locales=build/release/locales
if locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\{0,1\}8'; then
  echo "$tierName: the system has $russian"
  locales=''
elif need localedef locales "15-release: the tests under $russian"; then
  rm -rf "$locales"
  mkdir -p "$locales"
  # -c: the UTF-8 charmap lacks nothing, but a warning must not stop it.
  localedef -c -i ru_RU -f UTF-8 "$locales/$russian" >/dev/null 2>&1 || true
  if [ ! -f "$locales/$russian/LC_CTYPE" ]; then
    notRun "localedef cannot make $russian (the locale sources of package locales)" \
      "15-release: the tests under $russian"
    exit 0
  fi
  locales=$(pwd)/$locales
else
  exit 0
fi
echo "$tierName: the tests that start the program, under LANG=$russian"
(
  unset LC_ALL
  LANG=$russian
  export LANG
  if [ -n "$locales" ]; then
    LOCPATH=$locales
    export LOCPATH
  fi
  runTests release --label-regex 'e2e|screen|folder|bench'
)
