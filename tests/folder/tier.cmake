# SPDX-License-Identifier: MIT
# The POSIX folder script, run on folders of statements with the converter
# just built. (tolvek_m-folder.cmd is tested under Wine's cmd on the Windows
# .zip by tools/test.d/50-package.sh, with the same driver.)
add_test(NAME folder_script_posix
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/folder_script_test.sh posix
                 ${PROJECT_SOURCE_DIR}/scripts/tolvek_m-folder $<TARGET_FILE:tolvek_m>)
set_tests_properties(folder_script_posix PROPERTIES LABELS folder SKIP_RETURN_CODE 77)

# A folder spread over four workers by find and xargs, as the manual page
# says: each report as a lone run writes it, two spreads at once on one
# folder, disjoint or the same statements.
add_test(NAME folder_spread_over_cores
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/spread_over_cores_test.sh $<TARGET_FILE:tolvek_m>)
set_tests_properties(folder_spread_over_cores PROPERTIES LABELS folder SKIP_RETURN_CODE 77
                                                         TIMEOUT 120)
