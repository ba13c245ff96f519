# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
cmake --preset asan
cmake --build --preset asan -j "${TOLVEK_JOBS:-2}"
ctest --preset asan -j "${TOLVEK_JOBS:-2}"
