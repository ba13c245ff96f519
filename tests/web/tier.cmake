# SPDX-License-Identifier: MIT
# The WebAssembly tier, the only test tier of the web preset: every program
# runs under Node.js (the cross-compiling emulator Emscripten's toolchain
# names), and the page in Chromium.
#   - the file services' and the statement host's contract, built by emcc
#     over the POSIX backend, once on the page's in-memory file system and
#     once on Node's raw access to the real one (tolvek_m.js's);
#   - the Linux end-to-end suite pointed at `node tolvek_m.js`;
#   - the page's pure functions and the messages between the page and its
#     workers under Node's own test runner (given_test.js, layout_test.js,
#     protocol_test.js);
#   - the page in headless Chromium (page_test.js, with the statements it
#     makes in statements.js and its .zip reader in zip_entries.js).
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "Node.js not found (package nodejs): under CI the web tests must run")
  endif()
  message(WARNING "Node.js not found: the web tests are built but cannot run")
  return()
endif()

# Every case of the contract but those of locks between runs: Emscripten's
# file systems have none (in the page one run has its files to itself; Node's
# raw file system has no call for them), so another run's hold is never
# seen, and the backend goes on without one, as it does where a file system
# refuses locks.
set(TOLVEK_CONTRACT_DIR ${CMAKE_CURRENT_SOURCE_DIR}/system)
set(TOLVEK_CONTRACT_HOST_DEPENDENT
    "-*aFileAnotherRunHoldsIsRefusedAsASharingViolationAndKeepsItsBytes:*theFilesAStartedRunHoldsAreRefusedToAnotherRun")
# The in-memory file system's path look-up takes FILE/ for the file itself
# and makes MISSING/ as a file: the page's names are those of the files
# given, never with a '/' after them.
set(TOLVEK_CONTRACT_MEMFS_DEPENDENT ":*aFileOrNothingIsNoFolderOfAPath")
set(TOLVEK_CONTRACT_NODERAWFS_DEPENDENT "")
foreach(fileSystem IN ITEMS memfs noderawfs)
  add_executable(os_contract_web_${fileSystem} ${TOLVEK_CONTRACT_DIR}/os_contract_test.cpp
                                               ${TOLVEK_CONTRACT_DIR}/aliased_files_contract_test.cpp
                                               ${TOLVEK_CONTRACT_DIR}/statement_host_contract_test.cpp
                                               ${TOLVEK_CONTRACT_DIR}/contract_world_posix.cpp)
  target_link_libraries(os_contract_web_${fileSystem} PRIVATE tolvek_backend GTest::gtest_main)
  target_link_options(os_contract_web_${fileSystem} PRIVATE -sEXIT_RUNTIME=1)
  string(TOUPPER ${fileSystem} fileSystemName)
  gtest_discover_tests(os_contract_web_${fileSystem} TEST_PREFIX web_${fileSystem}.
    TEST_FILTER ${TOLVEK_CONTRACT_HOST_DEPENDENT}${TOLVEK_CONTRACT_${fileSystemName}_DEPENDENT}
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES LABELS web)
endforeach()
target_link_options(os_contract_web_noderawfs PRIVATE -sNODERAWFS=1)

# `node tolvek_m.js` in place of the Linux binary, for the Linux end-to-end
# suite: same working folder, arguments, standard streams and exit status.
set(TOLVEK_UNDER_NODE ${CMAKE_CURRENT_BINARY_DIR}/tolvek_m-under-node)
file(GENERATE OUTPUT ${TOLVEK_UNDER_NODE}
  CONTENT "#!/bin/sh
# Runs the WebAssembly converter under Node.js, as the native binary runs.
exec '${CMAKE_CROSSCOMPILING_EMULATOR}' '$<TARGET_FILE:tolvek_m>' \"$@\"
"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                   WORLD_EXECUTE)

# The Linux end-to-end suite, every case with the same expectations as for
# the native binary, but those that hang on the host, each with its reason:
# - the console rows in a KOI8-R and a CP866 locale: Emscripten's C library
#   (musl) has UTF-8 locales alone and never reads the locale files that
#   localedef makes, so the rows come in UTF-8 there, as they would from a
#   native program linked with musl;
# - two runs on one file (TwoRuns): Node's raw file system holds no locks
#   between runs, and these feed the first run's statement through a pipe
#   on standard input, which it reads at an offset, as it does a file, and a
#   pipe refuses that;
# - the messages in a locale without Cyrillic or in KOI8-R
#   (messagesFollowTheLanguageAndCharacterSetOfTheLocale): musl's locales
#   are all UTF-8, as above.
set(TOLVEK_HOST_E2E_TESTS ${PROJECT_SOURCE_DIR}/build/dev/e2e_tests
    CACHE FILEPATH "The Linux end-to-end test program (of the dev preset)")
set(TOLVEK_E2E_HOST_DEPENDENT "-*ConsoleRows*/mismatchInKoi8:*ConsoleRows*/mismatchInCp866")
string(APPEND TOLVEK_E2E_HOST_DEPENDENT ":TwoRuns.*")
string(APPEND TOLVEK_E2E_HOST_DEPENDENT ":*.messagesFollowTheLanguageAndCharacterSetOfTheLocale")
# - the statement mode held at a known moment (StatementModeHeld): strace
#   holds the Linux binary on calls of its own, and the one case without it
#   feeds a settings run through a pipe, as TwoRuns does;
# - a signal ignored at the start (aSignalIgnoredAtStartStaysIgnored):
#   Node.js resets every ignored signal to its default before any of its
#   own code runs, so the program cannot tell that nohup ignored SIGHUP.
string(APPEND TOLVEK_E2E_HOST_DEPENDENT ":StatementModeHeld.*")
string(APPEND TOLVEK_E2E_HOST_DEPENDENT ":*.aSignalIgnoredAtStartStaysIgnored")
add_test(NAME web_e2e
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/run_e2e.sh ${TOLVEK_HOST_E2E_TESTS} ${TOLVEK_UNDER_NODE}
          ${TOLVEK_E2E_HOST_DEPENDENT})
set_tests_properties(web_e2e PROPERTIES LABELS "web;e2e" TIMEOUT 600)

# What the user gave as statements (web/given.js), the page's layouts
# (web/layout.js) and the messages between the page and its workers
# (web/protocol.js), under `node --test`.
add_test(NAME web_page_units
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --test ${CMAKE_CURRENT_LIST_DIR}/given_test.js
          ${CMAKE_CURRENT_LIST_DIR}/layout_test.js ${CMAKE_CURRENT_LIST_DIR}/protocol_test.js)
set_tests_properties(web_page_units PROPERTIES LABELS web TIMEOUT 60)

# The page in Debian's Chromium, headless, driven by playwright-core from
# web/package-lock.json (installed in the build folder with fflate). Its
# reports and screenshots land in page-test/ of the build folder.
find_program(TOLVEK_CHROMIUM NAMES chromium PATHS /usr/bin NO_DEFAULT_PATH)
if(TOLVEK_CHROMIUM)
  add_test(NAME web_page
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${CMAKE_CURRENT_LIST_DIR}/page_test.js
            --page ${CMAKE_BINARY_DIR}/tolvek_m.html --examples ${PROJECT_SOURCE_DIR}/examples
            --modules ${CMAKE_BINARY_DIR}/npm/node_modules --out ${CMAKE_BINARY_DIR}/page-test
            --version ${PROJECT_VERSION} --chromium ${TOLVEK_CHROMIUM})
  set_tests_properties(web_page PROPERTIES LABELS "web;browser" TIMEOUT 300)
elseif("$ENV{CI}" STREQUAL "true")
  message(FATAL_ERROR "Chromium not found (package chromium): under CI the page's test must run")
else()
  message(WARNING "Chromium not found (package chromium): the page's test cannot run")
endif()
