# SPDX-License-Identifier: MIT
# Screen tests: the real converter inside a real terminal emulator (tmux,
# 80x25 and other sizes), its screen captured and compared row by row. Label
# `screen`; each test reports itself skipped, with the reason, on a machine
# without tmux (or, for the tests of other locales, without localedef), and
# fails instead under CI (CI=true).

# failing_input feeds a statement through standard input and then fails the
# next read, for a failure report after a screen report.
add_executable(screen_failing_input ${CMAKE_CURRENT_LIST_DIR}/failing_input.cpp)
find_program(TOLVEK_TMUX_PROGRAM tmux)
add_executable(screen_tests
  ${CMAKE_CURRENT_LIST_DIR}/screen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmux_pane.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/e2e/run_binary.cpp)
target_include_directories(screen_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(screen_tests PRIVATE GTest::gtest_main)
target_compile_definitions(screen_tests PRIVATE TOLVEK_BINARY="$<TARGET_FILE:tolvek_m>"
  TOLVEK_FAILING_INPUT="$<TARGET_FILE:screen_failing_input>")
if(TOLVEK_TMUX_PROGRAM)
  target_compile_definitions(screen_tests PRIVATE TOLVEK_TMUX="${TOLVEK_TMUX_PROGRAM}")
endif()
add_dependencies(screen_tests tolvek_m screen_failing_input)
gtest_discover_tests(screen_tests DISCOVERY_MODE PRE_TEST PROPERTIES LABELS screen)
