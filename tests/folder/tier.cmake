# The folder scripts, run on folders of statements with the converter just
# built: tolvek_m-folder on POSIX hosts, tolvek_m-folder.cmd in the Windows
# cross build under Wine's cmd (skipped, status 77, when Wine is missing).
set(TOLVEK_FOLDER_TEST ${CMAKE_CURRENT_LIST_DIR}/folder_script_test.sh)
if(WIN32)
  if(CMAKE_HOST_UNIX)
    add_test(NAME folder_script_cmd
             COMMAND sh ${TOLVEK_FOLDER_TEST} cmd ${PROJECT_SOURCE_DIR}/scripts/tolvek_m-folder.cmd
                     $<TARGET_FILE:tolvek_m> "${TOLVEK_WINE}")
    set_tests_properties(folder_script_cmd PROPERTIES LABELS folder SKIP_RETURN_CODE 77)
  endif()
else()
  add_test(NAME folder_script_posix
           COMMAND sh ${TOLVEK_FOLDER_TEST} posix ${PROJECT_SOURCE_DIR}/scripts/tolvek_m-folder
                   $<TARGET_FILE:tolvek_m>)
  set_tests_properties(folder_script_posix PROPERTIES LABELS folder SKIP_RETURN_CODE 77)
endif()
