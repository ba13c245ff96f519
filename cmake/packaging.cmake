# SPDX-License-Identifier: MIT
# The Windows .zip, made by `cpack` in the MinGW-w64 cross build (the static
# tolvek_m.exe, the folder script, README.txt, LICENSE.txt and the example,
# in one folder), in <build>/packages, where the installer (cmake/msi.cmake)
# joins it. Its version is project()'s. The .deb
# is made from the Debian source package (debian/, dpkg-buildpackage), so
# the other hosts have no cpack package.
if(TOLVEK_HOST_ELF)
  # The installed converter needs nothing beyond libc, which stays shared as
  # Debian expects: the optimised converter is linked against the C library
  # alone (tolvek_link_libc_alone in src/CMakeLists.txt).

  # Stripped on install (cmake --install --strip) as dh_strip strips: the
  # compilers' .comment and the .note section go too.
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:tolvek_m>\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")
endif()
if(NOT TOLVEK_HOST_ZIP)
  return()
endif()

set(CPACK_PACKAGE_NAME tolvek_m)
set(CPACK_PACKAGE_VENDOR "The tolvek_m authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert a telephone statement into its one-page report")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME tolvek_m-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
include(${CMAKE_CURRENT_LIST_DIR}/msi.cmake)
