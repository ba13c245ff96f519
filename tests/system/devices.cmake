# SPDX-License-Identifier: MIT
# The device table's compile-time checks on a backend's device paths
# (system/devices.h): the probe compiles with every path, and fails to
# compile with one left out or one too many, as a backend then fails.
set(TOLVEK_DEVICE_PROBE ${CMAKE_CURRENT_LIST_DIR}/device_paths_probe.cpp)
set(TOLVEK_DEVICE_PROBE_COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
    -I${PROJECT_SOURCE_DIR}/src ${TOLVEK_DEVICE_PROBE})
add_test(NAME device_paths_complete_compile COMMAND ${TOLVEK_DEVICE_PROBE_COMMAND})
add_test(NAME device_paths_missing_one_fail
         COMMAND ${TOLVEK_DEVICE_PROBE_COMMAND} -DTOLVEK_PROBE_MISSING_PATH)
add_test(NAME device_paths_one_too_many_fail
         COMMAND ${TOLVEK_DEVICE_PROBE_COMMAND} -DTOLVEK_PROBE_SCREEN_PATH)
# Those two pass only when the compiler stops at the checks themselves.
set_tests_properties(device_paths_missing_one_fail device_paths_one_too_many_fail
                     PROPERTIES PASS_REGULAR_EXPRESSION "static.assert(ion)? failed")
set_tests_properties(device_paths_complete_compile device_paths_missing_one_fail
                     device_paths_one_too_many_fail PROPERTIES LABELS unit)
