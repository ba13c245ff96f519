# SPDX-License-Identifier: MIT
# The Windows host, cross-built with MinGW-w64 (cmake/mingw-w64.cmake), its
# tests run under Wine. Everything the build keys on the host, in one place;
# sources are relative to src/ (the converter) and tests/ (its tests).
set(TOLVEK_HOST_SYSTEM_SOURCES)
# The services of system/os.h, the display, the input guard and the
# statement mode's host (system/statement_host.h).
set(TOLVEK_HOST_BACKEND_SOURCES
    system/win32/win32.cpp system/win32/win32_dos_error.cpp system/win32/win32_blocks.cpp
    system/win32/win32_process.cpp system/win32/win32_guard.cpp system/win32/win32_display.cpp
    system/win32/win32_statement_host.cpp system/win32/win32_report_place.cpp
    system/win32/win32_draft.cpp system/win32/win32_held_statement.cpp
    system/win32/win32_report_rename.cpp
    system/win32/win32_draft_name.cpp system/win32/win32_path.cpp system/win32/win32_arguments.cpp
    system/win32/win32_console_text.cpp system/win32/win32_endings.cpp system/win32/win32_random.cpp)
# The converter needs the C library alone (system/cxx_runtime.cpp). Its
# resources (the icon Explorer and Send to show, the version of the Details
# tab) are compiled by windres from packaging/windows/tolvek_m.rc.in with
# this project's version; the icon is drawn by packaging/windows/make-icon.py.
set(TOLVEK_RC_ICON ${PROJECT_SOURCE_DIR}/packaging/windows/tolvek_m.ico)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/tolvek_m.rc.in
               ${PROJECT_BINARY_DIR}/resources/tolvek_m.rc @ONLY)
set_property(SOURCE ${PROJECT_BINARY_DIR}/resources/tolvek_m.rc APPEND PROPERTY OBJECT_DEPENDS
             ${TOLVEK_RC_ICON})
set(TOLVEK_HOST_MAIN_SOURCES system/cxx_runtime.cpp ${PROJECT_BINARY_DIR}/resources/tolvek_m.rc)
# GoogleTest: Debian's sources, built with the same toolchain.
set(TOLVEK_HOST_GTEST sources)
set(TOLVEK_HOST_UNIT_TESTS ON)
set(TOLVEK_HOST_UNIT_TEST_SOURCES)
# Every unit test needs the Wine session (tests/windows).
set(TOLVEK_HOST_UNIT_TEST_PROPERTIES FIXTURES_REQUIRED wine_session)
set(TOLVEK_HOST_CONTRACT_WORLD contract_world_win32.cpp)
set(TOLVEK_HOST_TEST_TIERS windows)
set(TOLVEK_HOST_FOLDER_SCRIPT tolvek_m-folder.cmd)
# bench/floor.c makes this host's calls.
set(TOLVEK_HOST_BENCH_FLOOR ON)
# What the host's build makes beside the converter: one flat folder (the
# .exe, the folder script, README.txt, the example) as a .zip by cpack, and
# the installer; the end-to-end suite is the Linux one, run on the .exe by
# its tier.
set(TOLVEK_HOST_ELF OFF)
set(TOLVEK_HOST_FLAT_INSTALL ON)
set(TOLVEK_HOST_DOCUMENTS windows-readme)
set(TOLVEK_HOST_ZIP ON)
# The page beside the .exe in the .zip and the MSI, the web preset's, made
# here before docs/ looks for it.
include(${CMAKE_CURRENT_LIST_DIR}/../package-page.cmake)
set(TOLVEK_HOST_E2E_SUITE OFF)
set(TOLVEK_HOST_BENCHMARK OFF)
set(TOLVEK_HOST_PROGRAMS)
