# SPDX-License-Identifier: MIT
# Copies the example folder to a scratch folder, runs the converter there,
# prints the report and compares it with examples/expected.txt: the build
# target fails unless the run ends with status 0 and the report is the
# expected one byte for byte.
file(REMOVE_RECURSE ${WORK})
file(COPY ${EXAMPLES}/ DESTINATION ${WORK})
# A cross build runs the converter through its emulator (Wine), given as one
# |-separated argument.
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
execute_process(COMMAND ${EMULATOR} ${CONVERTER} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status)
message(STATUS "tolvek_m exit status: ${status}")
# The settings file names report.txt, which the converter spells REPORT.TXT.
file(GLOB reports ${WORK}/*.TXT ${WORK}/*.txt)
list(FILTER reports EXCLUDE REGEX "/expected\\.txt$")
foreach(report IN LISTS reports)
  message(STATUS "report: ${report}")
  find_program(ICONV iconv)
  if(ICONV)
    execute_process(COMMAND ${ICONV} -f CP1251 -t UTF-8 ${report})
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${report})
  endif()
endforeach()

if(NOT status STREQUAL "0")
  message(FATAL_ERROR "tolvek_m ended with status ${status}, not 0")
endif()
if(NOT EXISTS ${WORK}/REPORT.TXT)
  message(FATAL_ERROR "tolvek_m wrote no REPORT.TXT in ${WORK}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/REPORT.TXT
                        ${EXAMPLES}/expected.txt RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "the report ${WORK}/REPORT.TXT differs from examples/expected.txt")
endif()
message(STATUS "report matches examples/expected.txt")
