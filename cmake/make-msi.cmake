# SPDX-License-Identifier: MIT
# Makes an MSI of a Windows build: installs the build into a scratch folder
# (what the .zip holds), lists every file there as a component of its own,
# and compiles that list with the installer's description in wixl.
# Run with cmake -P, given:
#   BUILD    the Windows build folder, built
#   WXS      the installer's description, configured (packaging/windows)
#   ICON     the program's icon, for Apps & Features
#   WIXL     wixl
#   MSIBUILD msibuild (msitools), which writes the texts wixl cannot
#   VERSION  the product version, N.N.N
#   OUTPUT   the .msi to write
#   SCOPE    perMachine (Program Files, for every user) or perUser (the
#            user's own folder, no administrator rights)
foreach(name BUILD WXS ICON WIXL MSIBUILD VERSION OUTPUT SCOPE)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "make-msi.cmake: ${name} is not given")
  endif()
endforeach()
# The installer compares versions by their first three numbers, each within
# its own limit (255, 255, 65535).
if(NOT SCOPE MATCHES "^(perMachine|perUser)$")
  message(FATAL_ERROR "make-msi.cmake: SCOPE is ${SCOPE}, not perMachine or perUser")
endif()
set(versionError "make-msi.cmake: ${VERSION} is no installer version (N.N.N, at most 255.255.65535)")
if(NOT VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "${versionError}")
endif()
if(CMAKE_MATCH_1 GREATER 255 OR CMAKE_MATCH_2 GREATER 255 OR CMAKE_MATCH_3 GREATER 65535)
  message(FATAL_ERROR "${versionError}")
endif()

set(stage ${OUTPUT}.files)
file(REMOVE_RECURSE ${stage})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${stage} --strip
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

# Every file is a component of its own, its key path, so that each is
# removed with the product and replaced on upgrade. Ids come from the path,
# the same in every build; wixl derives each component's code from it too.
function(tolvek_msi_id prefix path result)
  string(MD5 hash "${path}")
  set(${result} ${prefix}${hash} PARENT_SCOPE)
endfunction()

function(tolvek_msi_xml text result)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

# Writes the files of folder RELATIVE (of the stage, "" the top) and its
# subfolders, nested as the installer's directories.
function(tolvek_msi_folder relative indent)
  if(relative STREQUAL "")
    set(base ${stage})
  else()
    set(base ${stage}/${relative})
  endif()
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${base} ${base}/*)
  list(SORT entries)
  foreach(entry IN LISTS entries)
    if(relative STREQUAL "")
      set(path ${entry})
    else()
      set(path ${relative}/${entry})
    endif()
    tolvek_msi_xml("${entry}" name)
    tolvek_msi_xml("${path}" source)
    if(IS_DIRECTORY ${stage}/${path})
      tolvek_msi_id(dir "${path}" id)
      string(APPEND fragment "${indent}<Directory Id=\"${id}\" Name=\"${name}\">\n")
      tolvek_msi_folder("${path}" "${indent}  ")
      string(APPEND fragment "${indent}</Directory>\n")
    else()
      tolvek_msi_id(cmp "${path}" component)
      tolvek_msi_id(fil "${path}" file)
      string(APPEND fragment
        "${indent}<Component Id=\"${component}\" Guid=\"*\" Win64=\"yes\">\n"
        "${indent}  <File Id=\"${file}\" Name=\"${name}\" Source=\"${source}\" KeyPath=\"yes\"/>\n"
        "${indent}</Component>\n")
      string(APPEND references "      <ComponentRef Id=\"${component}\"/>\n")
    endif()
  endforeach()
  set(fragment "${fragment}" PARENT_SCOPE)
  set(references "${references}" PARENT_SCOPE)
endfunction()

set(fragment "")
set(references "")
tolvek_msi_folder("" "      ")
file(WRITE ${OUTPUT}.files.wxs "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<!-- The installed files, listed by cmake/make-msi.cmake. -->
<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">
  <Fragment>
    <DirectoryRef Id=\"INSTALLDIR\">
${fragment}    </DirectoryRef>
  </Fragment>
  <Fragment>
    <ComponentGroup Id=\"InstalledFiles\">
${references}    </ComponentGroup>
  </Fragment>
</Wix>
")

# The page has its Start-menu entry when the build installs it.
if(EXISTS ${stage}/tolvek_m.html)
  set(PAGE yes)
else()
  set(PAGE no)
endif()

file(REMOVE ${OUTPUT})
# wixl takes the files by names relative to the folder it runs in.
file(RELATIVE_PATH icon ${stage} ${ICON})
execute_process(COMMAND ${WIXL} -a x64 -D Version=${VERSION} -D Scope=${SCOPE} -D Page=${PAGE}
                        -D Icon=${icon}
                        -o ${OUTPUT} ${WXS}
                        ${OUTPUT}.files.wxs
                WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${stage} ${OUTPUT}.files.wxs)

# The texts a user reads, over wixl's ASCII stand-ins: the database is
# given its code page first (wixl leaves it neutral, which holds ASCII
# alone), then each text, which msibuild takes in UTF-8.
include(${CMAKE_CURRENT_LIST_DIR}/../packaging/windows/msi-texts.cmake)
file(WRITE ${OUTPUT}.codepage.idt "\r\n\r\n1251\t_ForceCodepage\r\n")
execute_process(COMMAND ${MSIBUILD} ${OUTPUT} -i ${OUTPUT}.codepage.idt COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${OUTPUT}.codepage.idt)
foreach(row IN LISTS TOLVEK_MSI_TEXTS)
  string(REPLACE "|" ";" fields "${row}")
  list(SUBLIST fields 0 4 where)
  list(GET where 0 table)
  list(GET where 1 column)
  list(GET where 2 keyColumn)
  list(GET where 3 key)
  list(SUBLIST fields 4 -1 text)
  list(JOIN text "|" text)
  if(text MATCHES "'")
    message(FATAL_ERROR "make-msi.cmake: an apostrophe in the installer's text [${text}]")
  endif()
  execute_process(COMMAND ${MSIBUILD} ${OUTPUT} -q
                          "UPDATE `${table}` SET `${column}` = '${text}' WHERE `${keyColumn}` = '${key}'"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# The Send to entry is left out where the other scope's product has made
# one of the same name for this user (packaging/windows/tolvek_m.wxs.in):
# wixl writes no condition of a component.
execute_process(COMMAND ${MSIBUILD} ${OUTPUT} -q
                        "UPDATE `Component` SET `Condition` = 'NOT TOLVEK_OTHER_SENDTO' WHERE `Component` = 'SendToEntry'"
                COMMAND_ERROR_IS_FATAL ANY)
