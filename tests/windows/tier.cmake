# SPDX-License-Identifier: MIT
# The Windows tier, the only test tier of the cross build (the windows
# preset): everything runs under Wine. The unit tests above run there through
# the cross-compiling emulator (cmake/wine-run.sh); this tier adds the
# backend's own tests, the Linux end-to-end suite pointed at tolvek_m.exe,
# the .exe beside the Linux binary on the fuzz corpus, the Windows version
# check, a screen test inside tmux, the folder script and a bare drive under
# cmd, the .exe's resources, and the installers (per machine, per user).
if(NOT TOLVEK_WINE OR NOT TOLVEK_WINESERVER)
  # Under CI (CI=true) nothing is skipped: see tools/tier-lib.sh.
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "Wine not found (package wine64): under CI the Windows tests must run")
  endif()
  message(WARNING "Wine not found: the Windows tests are built but cannot run")
  return()
endif()

# For making the prefix; wine-run.sh sets the same for every program.
set(TOLVEK_WINE_ENV WINEPREFIX=${TOLVEK_WINEPREFIX} WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")

# A first start of Wine spends many seconds making its prefix; do it at build
# time, so that no test (nor a test's discovery) waits for it.
add_custom_command(OUTPUT ${TOLVEK_WINEPREFIX}/system.reg
  COMMAND /usr/bin/env ${TOLVEK_WINE_ENV} ${TOLVEK_WINE} wineboot --init
  COMMAND /usr/bin/env ${TOLVEK_WINE_ENV} ${TOLVEK_WINESERVER} --wait
  COMMENT "Setting up the Wine prefix for the Windows tests"
  VERBATIM)
add_custom_target(wine_prefix ALL DEPENDS ${TOLVEK_WINEPREFIX}/system.reg)

# One Wine server for the whole run, started before any Wine test (the unit
# tests above require the same fixture).
add_test(NAME windows_wine_session
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/wine_session.sh ${TOLVEK_WINEPREFIX} ${TOLVEK_WINESERVER})
set_tests_properties(windows_wine_session PROPERTIES
  FIXTURES_SETUP wine_session LABELS windows TIMEOUT 60)

# The backend itself: Win32 error numbers, files through the real calls, the
# statement mode's report placement, the display without a console.
add_executable(win32_backend_tests ${CMAKE_CURRENT_LIST_DIR}/system/win32_test.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/system/win32_display_test.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/system/win32_place_test.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/system/win32_compare_test.cpp)
target_link_libraries(win32_backend_tests PRIVATE tolvek_backend GTest::gtest_main)
# The fixtures and the strict mode the test programs share (tests/support).
target_include_directories(win32_backend_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
gtest_discover_tests(win32_backend_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
  PROPERTIES LABELS windows FIXTURES_REQUIRED wine_session)

# tolvek_m.exe in place of the Linux binary, for the Linux-side test programs:
# same working folder, standard streams and exit status.
set(TOLVEK_EXE_UNDER_WINE ${CMAKE_CURRENT_BINARY_DIR}/tolvek_m-under-wine)
file(GENERATE OUTPUT ${TOLVEK_EXE_UNDER_WINE}
  CONTENT "#!/bin/sh
# Runs tolvek_m.exe under Wine, keeping the working folder, the standard
# streams and the exit status.
exec sh '${PROJECT_SOURCE_DIR}/cmake/wine-run.sh' '${TOLVEK_WINEPREFIX}' '${TOLVEK_WINE}' \\
  '$<TARGET_FILE:tolvek_m>' \"$@\"
"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                   WORLD_EXECUTE)

# The end-to-end suite is a POSIX program (it forks and starts new sessions),
# so the Linux build of it runs the .exe through the wrapper above: the same
# cases and expectations as for the Linux binary, the example conversion
# included. Split in shards to run side by side.
#
# A few cases stay Linux-only. Two fill the disk with a file-size limit,
# whose EFBIG Wine hands to Windows programs as a general failure (57), an
# error a full disk on Windows never gives, and whose SIGXFSZ ends Wine itself
# when the limit falls at the end of a write: a Windows program has no say
# over Unix signals. The backend tests check the full disk with a real one
# instead (/dev/full, which Wine reports as ERROR_DISK_FULL). One writes the
# report through a link to a pipe nobody reads, which Windows has no name
# for. The console rows in the C, KOI8-R and CP866 locales: without a
# console the .exe writes UTF-8 whatever the locale. Of the guard of the
# inputs: a folder path longer than 4,096 bytes, in which Wine itself does
# not start; a run as another user, for whom the Wine prefix is not theirs;
# files held by the host's locks, which Windows programs do not see (two
# runs of the .exe hold each other off by share modes, a case that runs
# here); and a run killed half way, where the kill ends the wrapper and not
# the Windows process behind it.
set(TOLVEK_HOST_E2E_TESTS ${PROJECT_SOURCE_DIR}/build/dev/e2e_tests
    CACHE FILEPATH "The Linux end-to-end test program (of the dev preset)")
set(TOLVEK_E2E_LINUX_ONLY "-RealFault.fullDiskIs61AndTheReportIsCutWhereTheLimitFell")
string(APPEND TOLVEK_E2E_LINUX_ONLY ":FilesKept.aFileSizeLimitAtTheEndOfAWriteIsAFullDiskNotAKill")
string(APPEND TOLVEK_E2E_LINUX_ONLY ":FilesKept.aReportOnABrokenPipeEndsWithAFailureReport")
# The statement mode's cases of links, of names with control bytes, of a
# named pipe and of the POSIX locale variables are Linux's own.
string(APPEND TOLVEK_E2E_LINUX_ONLY ":StatementModeLinux.*")
# So are those of the reports' files: symbolic links, pipes, sockets and
# devices, POSIX permission bits, a tmpfs and a file-size limit, standard
# output on /dev/full (which Wine's wrapper hands to its own cat), and a
# kill, which ends the wrapper and not the Windows process behind it.
string(APPEND TOLVEK_E2E_LINUX_ONLY ":StatementModeFiles.*")
# The statement mode held at a known moment: strace holds the Linux binary
# on calls of its own, and another run's lock is the host's.
string(APPEND TOLVEK_E2E_LINUX_ONLY ":StatementModeHeld.*")
string(APPEND TOLVEK_E2E_LINUX_ONLY ":FilesGuard.anAliasInAFolderWhosePathIsTooLongIsRefused")
string(APPEND TOLVEK_E2E_LINUX_ONLY
       ":FilesGuard.anAliasInAFolderWithAParentTheUserCannotEnterIsRefused")
string(APPEND TOLVEK_E2E_LINUX_ONLY ":TwoRuns.filesAnotherRunHoldsByItsLocks")
string(APPEND TOLVEK_E2E_LINUX_ONLY ":TwoRuns.aRunThatDiesLeavesNoLockBehind")
foreach(locale TheCLocale Koi8 Cp866)
  string(APPEND TOLVEK_E2E_LINUX_ONLY ":*ConsoleRows*/mismatchIn${locale}")
endforeach()
set(TOLVEK_E2E_SHARDS 4)
math(EXPR lastShard "${TOLVEK_E2E_SHARDS} - 1")
foreach(shard RANGE ${lastShard})
  add_test(NAME windows_e2e_shard_${shard}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/run_host_e2e.sh ${TOLVEK_HOST_E2E_TESTS}
            ${TOLVEK_EXE_UNDER_WINE} ${TOLVEK_E2E_SHARDS} ${shard}
            ${TOLVEK_E2E_LINUX_ONLY})
  set_tests_properties(windows_e2e_shard_${shard} PROPERTIES
    LABELS "windows;e2e" TIMEOUT 900 FIXTURES_REQUIRED wine_session)
endforeach()

# The statement mode's reports on Windows' own terms, the .exe under Wine:
# another program holding the report (hold_file.exe, below), a report name
# that is a link, a statement changed while it is converted, the attributes
# of a report put in place, and a report name that is another file's short
# name in a folder.
add_executable(windows_hold_file ${CMAKE_CURRENT_LIST_DIR}/helpers/hold_file.cpp)
target_link_options(windows_hold_file PRIVATE -municode)
set_target_properties(windows_hold_file PROPERTIES OUTPUT_NAME hold_file)
add_test(NAME windows_report_place
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/report_place_test.sh ${TOLVEK_EXE_UNDER_WINE}
          ${CMAKE_CURRENT_BINARY_DIR}/report_place ${TOLVEK_WINEPREFIX} ${TOLVEK_WINE}
          $<TARGET_FILE:tolvek_m> $<TARGET_FILE:windows_hold_file> ${PROJECT_SOURCE_DIR}/examples)
set_tests_properties(windows_report_place PROPERTIES
  LABELS "windows;e2e" TIMEOUT 600 SKIP_RETURN_CODE 77 FIXTURES_REQUIRED wine_session)

# The console inside a real terminal: tmux running the .exe, through cmd and
# on its own, in panes of several sizes; a failure comes from a read that
# fails, through the helper of the Linux screen tests.
set(TOLVEK_HOST_FAILING_INPUT ${PROJECT_SOURCE_DIR}/build/dev/screen_failing_input
    CACHE FILEPATH "The screen tests' failing_input helper (of the dev preset)")
# The closing hint under a failure report is the converter's own (its main
# sets it), seen with the .exe run on its own with no settings file.
add_test(NAME windows_screen
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/screen_test.sh ${TOLVEK_EXE_UNDER_WINE}
          ${CMAKE_CURRENT_BINARY_DIR}/screen ${TOLVEK_WINEPREFIX} ${TOLVEK_WINE}
          $<TARGET_FILE:tolvek_m> ${TOLVEK_HOST_FAILING_INPUT}
          $<TARGET_FILE:tolvek_m>)
set_tests_properties(windows_screen PROPERTIES
  LABELS "windows;screen" TIMEOUT 300 SKIP_RETURN_CODE 77 FIXTURES_REQUIRED wine_session)

# The start-up check of the Windows version, with Wine reporting old ones.
add_test(NAME windows_version_check
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/version_test.sh ${TOLVEK_WINEPREFIX} ${TOLVEK_WINE}
          $<TARGET_FILE:tolvek_m> ${CMAKE_CURRENT_BINARY_DIR}/version)
set_tests_properties(windows_version_check PROPERTIES
  LABELS windows TIMEOUT 300 FIXTURES_REQUIRED wine_session)

# The .exe and the Linux binary side by side on the fuzz corpus: the same
# files, streams and exit status, byte for byte. Only the hand-written seeds
# and the kept findings: each input costs a start of Wine, and the grown
# corpus (fuzz/corpus-grown) is replayed against the Linux binary alone
# (tests/sweep/replay_real_test.cpp).
set(TOLVEK_HOST_CONVERTER ${PROJECT_SOURCE_DIR}/build/dev/tolvek_m
    CACHE FILEPATH "The Linux converter (of the dev preset)")
add_test(NAME windows_same_as_linux
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/same_as_linux.sh ${TOLVEK_HOST_CONVERTER}
          ${TOLVEK_EXE_UNDER_WINE} ${CMAKE_CURRENT_BINARY_DIR}/same
          ${PROJECT_SOURCE_DIR}/fuzz/corpus ${PROJECT_SOURCE_DIR}/fuzz/regressions)
set_tests_properties(windows_same_as_linux PROPERTIES
  LABELS "windows;e2e" TIMEOUT 600 FIXTURES_REQUIRED wine_session)

# The installer: its tables, then installed, upgraded and removed by
# msiexec in the tests' prefix, the installed converter run on the example.
# It takes the MSI the msi target made (cmake/msi.cmake) and makes those of
# other versions with the same recipe. Both MSIs carry the page when the
# build has one (cmake/package-page.cmake).
find_program(TOLVEK_WIXL wixl)
if(TOLVEK_PACKAGE_PAGE)
  set(TOLVEK_MSI_PAGE yes)
else()
  set(TOLVEK_MSI_PAGE no)
endif()
add_test(NAME windows_msi
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/msi_test.sh ${TOLVEK_WINEPREFIX} ${TOLVEK_WINE}
          ${TOLVEK_WIXL} ${CMAKE_BINARY_DIR}/packages/tolvek_m-${PROJECT_VERSION}-x64.msi
          ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/msi/make-msi $<TARGET_FILE:tolvek_m>
          ${PROJECT_SOURCE_DIR}/examples ${CMAKE_CURRENT_BINARY_DIR}/msi ${TOLVEK_MSI_PAGE})
set_tests_properties(windows_msi PROPERTIES
  LABELS "windows;msi" TIMEOUT 300 SKIP_RETURN_CODE 77 FIXTURES_REQUIRED wine_session)

# The folder script under Wine's cmd, given folders with a trailing
# backslash and a drive's root.
add_test(NAME windows_folder_cmd
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/folder_cmd_test.sh ${TOLVEK_WINEPREFIX} ${TOLVEK_WINE}
          $<TARGET_FILE:tolvek_m> ${CMAKE_BINARY_DIR}/scripts/tolvek_m-folder.cmd
          ${PROJECT_SOURCE_DIR}/examples ${CMAKE_CURRENT_BINARY_DIR}/folder_cmd)
set_tests_properties(windows_folder_cmd PROPERTIES
  LABELS windows TIMEOUT 300 FIXTURES_REQUIRED wine_session)

# A bare drive (P:) given after `cd /d P:\sub` converts that drive's
# current folder, not its root.
add_test(NAME windows_bare_drive
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/bare_drive_test.sh ${TOLVEK_WINEPREFIX} ${TOLVEK_WINE}
          $<TARGET_FILE:tolvek_m> ${PROJECT_SOURCE_DIR}/examples ${CMAKE_CURRENT_BINARY_DIR}/bare_drive)
set_tests_properties(windows_bare_drive PROPERTIES
  LABELS windows TIMEOUT 300 FIXTURES_REQUIRED wine_session)

# The .exe's resources: its icon and its version information.
add_test(NAME windows_resources
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/resource_test.sh ${CMAKE_OBJDUMP} $<TARGET_FILE:tolvek_m>
          ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR}/packaging/windows/tolvek_m.ico
          ${CMAKE_CURRENT_BINARY_DIR}/resources)
set_tests_properties(windows_resources PROPERTIES LABELS windows TIMEOUT 60)

# The per-user installer, in a Wine prefix of its own: nothing of it under
# HKEY_LOCAL_MACHINE nor Program Files, and beside the per-machine one.
add_test(NAME windows_msi_per_user
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/msi_user_test.sh ${TOLVEK_WINE} ${TOLVEK_WINESERVER}
          ${CMAKE_BINARY_DIR}/packages/tolvek_m-${PROJECT_VERSION}-x64-per-user.msi
          ${CMAKE_BINARY_DIR}/packages/tolvek_m-${PROJECT_VERSION}-x64.msi
          ${PROJECT_SOURCE_DIR}/examples ${CMAKE_CURRENT_BINARY_DIR}/msi_per_user
          ${TOLVEK_MSI_PAGE})
set_tests_properties(windows_msi_per_user PROPERTIES
  LABELS "windows;msi" TIMEOUT 300 SKIP_RETURN_CODE 77)
