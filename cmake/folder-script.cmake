# SPDX-License-Identifier: MIT
# The folder script of this host (tolvek_m-folder, or tolvek_m-folder.cmd
# on Windows), installed with the project's version put in for --version in
# place of "(source tree)", which is what it shows when run straight from
# the sources.
# The host's script: TOLVEK_HOST_FOLDER_SCRIPT (cmake/hosts/).
set(TOLVEK_FOLDER_SCRIPT ${TOLVEK_HOST_FOLDER_SCRIPT})
if(NOT TOLVEK_FOLDER_SCRIPT)
  return()  # a host whose list names no script installs none
endif()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/scripts/${TOLVEK_FOLDER_SCRIPT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/scripts
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/stamp-version.sh
          ${PROJECT_SOURCE_DIR}/scripts/${TOLVEK_FOLDER_SCRIPT}
          ${CMAKE_BINARY_DIR}/scripts/${TOLVEK_FOLDER_SCRIPT} ${PROJECT_VERSION}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/${TOLVEK_FOLDER_SCRIPT}
          ${CMAKE_CURRENT_LIST_DIR}/stamp-version.sh
  COMMENT "Putting version ${PROJECT_VERSION} into ${TOLVEK_FOLDER_SCRIPT}"
  VERBATIM)
add_custom_target(folder_script ALL DEPENDS ${CMAKE_BINARY_DIR}/scripts/${TOLVEK_FOLDER_SCRIPT})
install(PROGRAMS ${CMAKE_BINARY_DIR}/scripts/${TOLVEK_FOLDER_SCRIPT}
        DESTINATION ${CMAKE_INSTALL_BINDIR})
