# Screen tests: the real converter inside a real terminal emulator (tmux,
# 80x25), its screen captured and compared row by row. Label `screen`; each
# test reports itself skipped, with the reason, on a machine without tmux,
# and fails instead under CI (CI=true).
find_program(TOLVEK_TMUX_PROGRAM tmux)
add_executable(screen_tests
  ${CMAKE_CURRENT_LIST_DIR}/screen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmux_pane.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/e2e/run_binary.cpp)
target_include_directories(screen_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(screen_tests PRIVATE GTest::gtest_main)
target_compile_definitions(screen_tests PRIVATE TOLVEK_BINARY="$<TARGET_FILE:tolvek_m>")
if(TOLVEK_TMUX_PROGRAM)
  target_compile_definitions(screen_tests PRIVATE TOLVEK_TMUX="${TOLVEK_TMUX_PROGRAM}")
endif()
add_dependencies(screen_tests tolvek_m)
gtest_discover_tests(screen_tests DISCOVERY_MODE PRE_TEST PROPERTIES LABELS screen)
