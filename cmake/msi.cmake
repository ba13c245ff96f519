# SPDX-License-Identifier: MIT
# The Windows installer: `cmake --build <build> --target msi` makes
# tolvek_m-VERSION-x64.msi in <build>/packages, beside the .zip, with wixl
# (package wixl). It installs what the .zip holds. <build>/msi/make-msi
# VERSION OUTPUT makes one of another version from the same build: the
# installer's tests upgrade with it.
find_program(TOLVEK_WIXL wixl)
# The package's names and addresses, written into XML.
foreach(name VENDOR DESCRIPTION_SUMMARY)
  string(REPLACE "&" "&amp;" value "${CPACK_PACKAGE_${name}}")
  string(REPLACE "<" "&lt;" value "${value}")
  string(REPLACE ">" "&gt;" value "${value}")
  string(REPLACE "\"" "&quot;" TOLVEK_MSI_${name} "${value}")
endforeach()
set(TOLVEK_MSI_WXS ${CMAKE_BINARY_DIR}/msi/tolvek_m.wxs)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/tolvek_m.wxs.in ${TOLVEK_MSI_WXS} @ONLY)
set(TOLVEK_MSI_MAKE ${CMAKE_BINARY_DIR}/msi/make-msi)
file(GENERATE OUTPUT ${TOLVEK_MSI_MAKE}
  CONTENT "#!/bin/sh
# Makes the MSI of this build with version $1 (N.N.N) into $2.
exec '${CMAKE_COMMAND}' '-DBUILD=${CMAKE_BINARY_DIR}' '-DWXS=${TOLVEK_MSI_WXS}' \\
  '-DWIXL=${TOLVEK_WIXL}' \"-DVERSION=$1\" \"-DOUTPUT=$2\" -P '${CMAKE_CURRENT_LIST_DIR}/make-msi.cmake'
"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                   WORLD_EXECUTE)

if(NOT TOLVEK_WIXL)
  add_custom_target(msi
    COMMAND ${CMAKE_COMMAND} -E echo "The MSI needs wixl (package wixl): install it and configure again"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
  return()
endif()
set(TOLVEK_MSI ${CMAKE_BINARY_DIR}/packages/tolvek_m-${PROJECT_VERSION}-x64.msi)
# What the install takes, so that the MSI is made again when any changes.
file(GLOB_RECURSE examples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*)
set(targets tolvek_m)
if(TARGET folder_script)
  list(APPEND targets folder_script)
endif()
add_custom_command(OUTPUT ${TOLVEK_MSI}
  COMMAND sh ${TOLVEK_MSI_MAKE} ${PROJECT_VERSION} ${TOLVEK_MSI}
  DEPENDS ${targets} $<TARGET_FILE:tolvek_m> ${TOLVEK_MSI_WXS} ${examples}
          ${CMAKE_BINARY_DIR}/docs/README.txt ${CMAKE_BINARY_DIR}/docs/LICENSE.txt
          ${CMAKE_CURRENT_LIST_DIR}/make-msi.cmake
  COMMENT "Making the installer tolvek_m-${PROJECT_VERSION}-x64.msi"
  VERBATIM)
add_custom_target(msi DEPENDS ${TOLVEK_MSI})
