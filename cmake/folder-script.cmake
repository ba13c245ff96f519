# The folder script of this platform (tolvek_m-folder, or tolvek_m-folder.cmd
# on Windows), installed with the project's version put in for --version in
# place of "(source tree)", which is what it shows when run straight from
# the sources.
function(tolvek_install_folder_script)
  if(WIN32)
    set(script tolvek_m-folder.cmd)
  else()
    set(script tolvek_m-folder)
  endif()
  set(source ${PROJECT_SOURCE_DIR}/scripts/${script})
  set(versioned ${CMAKE_BINARY_DIR}/scripts/${script})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  string(REPLACE "(source tree)" "${PROJECT_VERSION}" withVersion "${text}")
  if(withVersion STREQUAL text)
    message(FATAL_ERROR "scripts/${script} has no \"(source tree)\" to put the version in")
  endif()
  # Written anew only when changed, so that configuring again rebuilds nothing.
  file(WRITE ${versioned}.new "${withVersion}")
  file(COPY_FILE ${versioned}.new ${versioned} ONLY_IF_DIFFERENT)
  file(REMOVE ${versioned}.new)
  install(PROGRAMS ${versioned} DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
tolvek_install_folder_script()
