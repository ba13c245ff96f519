# SPDX-License-Identifier: MIT
# The Windows installers: `cmake --build <build> --target msi` makes
# tolvek_m-VERSION-x64.msi (for every user, under Program Files) and
# tolvek_m-VERSION-x64-per-user.msi (for the user who installs it, without
# administrator rights) in <build>/packages, beside the .zip, with wixl and
# msibuild (packages wixl, msitools). Each installs what the .zip holds.
# <build>/msi/make-msi VERSION OUTPUT [SCOPE] makes one of another version
# from the same build: the installer's tests upgrade with it.
find_program(TOLVEK_WIXL wixl)
find_program(TOLVEK_MSIBUILD msibuild)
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
# Makes the MSI of this build with version $1 (N.N.N) into $2, for scope $3
# (perMachine, the default, or perUser).
exec '${CMAKE_COMMAND}' '-DBUILD=${CMAKE_BINARY_DIR}' '-DWXS=${TOLVEK_MSI_WXS}' \\
  '-DICON=${TOLVEK_RC_ICON}' '-DWIXL=${TOLVEK_WIXL}' '-DMSIBUILD=${TOLVEK_MSIBUILD}' \\
  \"-DVERSION=$1\" \"-DOUTPUT=$2\" \\
  \"-DSCOPE=\${3:-perMachine}\" -P '${CMAKE_CURRENT_LIST_DIR}/make-msi.cmake'
"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                   WORLD_EXECUTE)

if(NOT TOLVEK_WIXL OR NOT TOLVEK_MSIBUILD)
  add_custom_target(msi
    COMMAND ${CMAKE_COMMAND} -E echo "The MSI needs wixl and msibuild (packages wixl, msitools): install them and configure again"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
  return()
endif()
set(TOLVEK_MSI ${CMAKE_BINARY_DIR}/packages/tolvek_m-${PROJECT_VERSION}-x64.msi)
set(TOLVEK_MSI_PER_USER ${CMAKE_BINARY_DIR}/packages/tolvek_m-${PROJECT_VERSION}-x64-per-user.msi)
# What the install takes, so that the MSI is made again when any changes.
file(GLOB_RECURSE examples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*)
set(targets tolvek_m)
if(TARGET folder_script)
  list(APPEND targets folder_script)
endif()
if(TARGET web_page)
  list(APPEND targets web_page)
endif()
foreach(scope perMachine perUser)
  if(scope STREQUAL perUser)
    set(output ${TOLVEK_MSI_PER_USER})
  else()
    set(output ${TOLVEK_MSI})
  endif()
  get_filename_component(name ${output} NAME)
  add_custom_command(OUTPUT ${output}
    COMMAND sh ${TOLVEK_MSI_MAKE} ${PROJECT_VERSION} ${output} ${scope}
    DEPENDS ${targets} $<TARGET_FILE:tolvek_m> ${TOLVEK_MSI_WXS} ${examples}
            ${CMAKE_BINARY_DIR}/docs/README.txt ${CMAKE_BINARY_DIR}/docs/README-ru.txt
            ${CMAKE_BINARY_DIR}/docs/LICENSE.txt ${CMAKE_CURRENT_LIST_DIR}/make-msi.cmake
            ${PROJECT_SOURCE_DIR}/packaging/windows/msi-texts.cmake ${TOLVEK_RC_ICON} ${TOLVEK_PACKAGE_PAGE}
    COMMENT "Making the installer ${name}"
    VERBATIM)
endforeach()
add_custom_target(msi DEPENDS ${TOLVEK_MSI} ${TOLVEK_MSI_PER_USER})
