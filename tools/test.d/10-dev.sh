#!/bin/sh
# SPDX-License-Identifier: MIT
# Debug build with -Werror: unit and end-to-end tests, the micro-benchmarks
# built (so that they cannot rot), the sources checked against .clang-format,
# every shell script against shellcheck, the layer order of src/
# (tools/check-layers.sh) and that every source is named in a CMake list
# (tools/check-sources-listed.sh). A failed check does
# not stop the build and tests; the tier fails at the end.
set -eu
cd "$(dirname "$0")/../.."
tierName="dev tier"
. tools/tier-lib.sh
mkdir -p build
failed=""

# --- Formatting: every tracked C and C++ file as .clang-format wants it.
if need clang-format clang-format "10-dev: the formatting check"; then
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h' '*.c' >build/dev-format.list
  else
    find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) \
      -print0 >build/dev-format.list
  fi
  if xargs -0 clang-format --style=file --dry-run --Werror <build/dev-format.list \
    >build/dev-format.log 2>&1; then
    echo "$tierName: formatting matches .clang-format"
  else
    grep -E '^[^ ]+:[0-9]+:[0-9]+: error' build/dev-format.log | cut -d: -f1 | sort | uniq -c >&2 || true
    echo "$tierName: these files are not formatted (clang-format -i FILE; details in build/dev-format.log)" >&2
    failed="$failed formatting"
  fi
fi

# --- Shell scripts: every tracked one (a .sh file, or a file whose first
# line starts a shell) as shellcheck wants it, the sourced ones followed.
if need shellcheck shellcheck; then
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files >build/dev-files.list
  else
    find . -path ./build -prune -o -type f -print | sed 's|^\./||' >build/dev-files.list
  fi
  : >build/dev-scripts.list
  while IFS= read -r file; do
    [ -f "$file" ] || continue
    case $file in
      *.sh) echo "$file" >>build/dev-scripts.list ;;
      *) if head -n 1 "$file" | grep -Eq '^#! */(usr/)?bin/(env +)?(ba|da)?sh( |$)'; then
        echo "$file" >>build/dev-scripts.list
      fi ;;
    esac
  done <build/dev-files.list
  if tr '\n' '\0' <build/dev-scripts.list | xargs -0 shellcheck -x >build/dev-shellcheck.log 2>&1; then
    echo "$tierName: $(wc -l <build/dev-scripts.list) shell scripts pass shellcheck"
  else
    cat build/dev-shellcheck.log >&2
    echo "$tierName: shellcheck finds faults in these scripts (details in build/dev-shellcheck.log)" >&2
    failed="$failed shellcheck"
  fi
fi

# --- Layers: no file under src/ includes a header of a layer above its own.
if sh tools/check-layers.sh src >&2; then
  echo "$tierName: the layers of src/ include only downwards"
else
  failed="$failed layers"
fi

# --- Sources: every C and C++ file is named in a CMake list, or built by a
# script beside it; an unnamed one would never be compiled.
if sh tools/check-sources-listed.sh >&2; then
  echo "$tierName: every source is named in a CMake list"
else
  failed="$failed sources"
fi

# --- Google Benchmark, looked for the way the build looks for it.
bench=OFF
probe=build/dev-benchmark-probe
rm -rf "$probe"
mkdir -p "$probe"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(probe CXX)\nfind_package(benchmark REQUIRED)\n' \
  >"$probe/CMakeLists.txt"
if cmake -S "$probe" -B "$probe/build" >"$probe/log" 2>&1; then
  bench=ON
fi
rm -rf "$probe"
[ "$bench" = ON ] ||
  missingTool "Google Benchmark (for the micro-benchmarks, bench_micro)" libbenchmark-dev "10-dev: bench_micro"

cmake --preset dev -DTOLVEK_BENCH="$bench"
cmake --build --preset dev -j "${TOLVEK_JOBS:-2}"
runTests dev

if [ -n "$failed" ]; then
  echo "$tierName: failed:$failed" >&2
  exit 1
fi
