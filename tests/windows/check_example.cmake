# Converts the bundled example in a scratch folder and checks the report
# against examples/expected.txt, byte for byte.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${EXAMPLES}/tolvek_m.ini ${EXAMPLES}/statement.htm DESTINATION ${WORK})
execute_process(COMMAND ${CONVERTER} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}; stdout: [${out}] stderr: [${err}]")
endif()
if(NOT out STREQUAL "" OR NOT err STREQUAL "")
  message(FATAL_ERROR "unexpected output; stdout: [${out}] stderr: [${err}]")
endif()
file(GLOB reports ${WORK}/*.TXT ${WORK}/*.txt)
list(LENGTH reports count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one report in ${WORK}, found: ${reports}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${reports} ${EXAMPLES}/expected.txt
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${reports} differs from ${EXAMPLES}/expected.txt")
endif()
