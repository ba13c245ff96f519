# Copies the example folder to a scratch folder, runs the converter there and prints the report.
file(REMOVE_RECURSE ${WORK})
file(COPY ${EXAMPLES}/ DESTINATION ${WORK})
# A cross build runs the converter through its emulator (Wine), given as one
# |-separated argument.
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
execute_process(COMMAND ${EMULATOR} ${CONVERTER} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status)
message(STATUS "tolvek_m exit status: ${status}")
file(GLOB reports ${WORK}/*.TXT ${WORK}/*.txt)
list(FILTER reports EXCLUDE REGEX "expected\\.txt$")
foreach(report IN LISTS reports)
  message(STATUS "report: ${report}")
  find_program(ICONV iconv)
  if(ICONV)
    execute_process(COMMAND ${ICONV} -f CP1251 -t UTF-8 ${report})
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${report})
  endif()
endforeach()
