# The Windows build: tolvek_m.exe cross-built with MinGW-w64, and its unit,
# backend, end-to-end and screen tests run under Wine. Skipped, with a note,
# on a machine without the cross compiler or Wine; under CI (CI=true) a
# missing tool is a failure, so a lost install step cannot pass unseen.
set -eu
missing=""
command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 ||
  missing="$missing g++-mingw-w64-x86-64-posix"
[ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null 2>&1 ||
  command -v wine >/dev/null 2>&1 || missing="$missing wine64"
if [ -n "$missing" ]; then
  if [ "${CI:-}" = "true" ]; then
    echo "windows tier: missing$missing (listed in .ci/packages.d/windows.txt)" >&2
    exit 1
  fi
  echo "windows tier skipped: missing$missing"
  exit 0
fi
# The Linux end-to-end suite drives the .exe, and the Linux converter is
# compared with it; have both built and current.
cmake --preset dev
cmake --build --preset dev -j "${TOLVEK_JOBS:-2}" --target e2e_tests tolvek_m
cmake --preset windows
cmake --build --preset windows -j "${TOLVEK_JOBS:-2}"
ctest --preset windows -j "${TOLVEK_JOBS:-2}"
