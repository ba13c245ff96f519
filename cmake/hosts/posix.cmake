# SPDX-License-Identifier: MIT
# The POSIX host: Linux and other POSIX systems. Everything the build keys on
# the host, in one place; sources are relative to src/ (the converter) and
# tests/ (its tests).
set(TOLVEK_HOST_SYSTEM_SOURCES system/posix/posix_charset.cpp)
# The services of system/os.h, the display, the input guard and the
# statement mode's host (system/statement_host.h).
set(TOLVEK_HOST_BACKEND_SOURCES system/posix/posix.cpp system/posix/posix_blocks.cpp system/posix/posix_guard.cpp
                                system/posix/posix_display.cpp system/posix/posix_statement_host.cpp
                                system/posix/posix_report_place.cpp system/posix/posix_draft.cpp
                                system/posix/posix_report_rename.cpp system/posix/posix_held_statement.cpp
                                system/posix/posix_endings.cpp)
# The converter needs the C library alone (system/cxx_runtime.cpp).
set(TOLVEK_HOST_MAIN_SOURCES system/cxx_runtime.cpp)
# GoogleTest: Debian's package.
set(TOLVEK_HOST_GTEST package)
set(TOLVEK_HOST_UNIT_TESTS ON)
set(TOLVEK_HOST_UNIT_TEST_SOURCES unit/system/posix_charset_test.cpp unit/system/posix_errors_test.cpp)
set(TOLVEK_HOST_UNIT_TEST_PROPERTIES)
set(TOLVEK_HOST_CONTRACT_WORLD contract_world_posix.cpp)
set(TOLVEK_HOST_TEST_TIERS screen folder layers debian)
set(TOLVEK_HOST_FOLDER_SCRIPT tolvek_m-folder)
# bench/floor.c makes this host's calls.
set(TOLVEK_HOST_BENCH_FLOOR ON)
# What the host's build makes beside the converter: ELF binaries hardened as
# Debian hardens its packages, linked against the C library alone and
# stripped on install; the manual pages and the README; the end-to-end
# suite of the real binary and the benchmark.
set(TOLVEK_HOST_ELF ON)
set(TOLVEK_HOST_FLAT_INSTALL OFF)
set(TOLVEK_HOST_DOCUMENTS manual)
set(TOLVEK_HOST_ZIP OFF)
set(TOLVEK_HOST_E2E_SUITE ON)
set(TOLVEK_HOST_BENCHMARK ON)
set(TOLVEK_HOST_PROGRAMS)
