# SPDX-License-Identifier: MIT
# The web host: WebAssembly built with Emscripten (cmake/emscripten.cmake),
# the POSIX file services over Emscripten's file system with its own
# display, and the page and tolvek_m.js for Node.js (cmake/web.cmake).
# Everything the build keys on the host, in one place; sources are relative
# to src/ (the converter) and tests/ (its tests).
set(TOLVEK_HOST_SYSTEM_SOURCES system/posix/posix_charset.cpp)
set(TOLVEK_HOST_BACKEND_SOURCES system/posix/posix.cpp system/posix/posix_blocks.cpp system/posix/posix_guard.cpp
                                system/web/web_display.cpp system/web/web_folders.cpp
                                system/web/web_signals.cpp system/posix/posix_statement_host.cpp
                                system/posix/posix_report_place.cpp system/posix/posix_draft.cpp
                                system/posix/posix_report_rename.cpp system/posix/posix_held_statement.cpp
                                system/posix/posix_endings.cpp)
# Emscripten brings its own run-time.
set(TOLVEK_HOST_MAIN_SOURCES)
# GoogleTest: Debian's sources, built with emcc.
set(TOLVEK_HOST_GTEST sources)
# Its tests are its tier's (tests/web): the file services' contract on both
# of Emscripten's file systems, the end-to-end suite under Node.js and the
# page in Chromium.
set(TOLVEK_HOST_UNIT_TESTS OFF)
set(TOLVEK_HOST_UNIT_TEST_SOURCES)
set(TOLVEK_HOST_UNIT_TEST_PROPERTIES)
set(TOLVEK_HOST_CONTRACT_WORLD)
set(TOLVEK_HOST_TEST_TIERS web)
set(TOLVEK_HOST_FOLDER_SCRIPT)
set(TOLVEK_HOST_BENCH_FLOOR OFF)
# What the host's build makes beside the converter: the page and
# tolvek_m.js for Node.js (cmake/web.cmake); its end-to-end suite is the
# Linux one, run by its tier.
set(TOLVEK_HOST_ELF OFF)
set(TOLVEK_HOST_FLAT_INSTALL OFF)
set(TOLVEK_HOST_DOCUMENTS)
set(TOLVEK_HOST_ZIP OFF)
set(TOLVEK_HOST_E2E_SUITE OFF)
set(TOLVEK_HOST_BENCHMARK OFF)
set(TOLVEK_HOST_PROGRAMS ${PROJECT_SOURCE_DIR}/cmake/web.cmake)
