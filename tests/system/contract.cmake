# SPDX-License-Identifier: MIT
# The contract of the file services (src/system/os.h) and of the statement
# mode's host (src/system/statement_host.h): the same test sources, built
# once over the fake and once over this host's backend (the Win32 one in the
# cross build, run under Wine like the unit tests), each with the contract
# world that makes files the way that implementation keeps them and says
# where its host differs.
set(TOLVEK_CONTRACT_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TOLVEK_CONTRACT_SOURCES ${TOLVEK_CONTRACT_DIR}/os_contract_test.cpp
                            ${TOLVEK_CONTRACT_DIR}/aliased_files_contract_test.cpp
                            ${TOLVEK_CONTRACT_DIR}/statement_host_contract_test.cpp)
# The host's contract world (TOLVEK_HOST_CONTRACT_WORLD, cmake/hosts/); a
# host without one has its backend left out of the contract until it gets one.
set(TOLVEK_HOST_WORLD_SOURCE ${TOLVEK_HOST_CONTRACT_WORLD})

add_executable(os_contract_fake ${TOLVEK_CONTRACT_SOURCES}
                                ${TOLVEK_CONTRACT_DIR}/contract_world_fake.cpp)
target_link_libraries(os_contract_fake PRIVATE tolvek_fake_os GTest::gtest_main)

set(TOLVEK_HOST_WORLD)
if(TOLVEK_HOST_WORLD_SOURCE)
  # The host's tests are named after it: posix.OsContract...,
  # win32.StatementHostContract...
  set(TOLVEK_HOST_WORLD ${TOLVEK_HOST})
  add_executable(os_contract_${TOLVEK_HOST_WORLD}
    ${TOLVEK_CONTRACT_SOURCES}
    ${TOLVEK_CONTRACT_DIR}/${TOLVEK_HOST_WORLD_SOURCE})
  target_link_libraries(os_contract_${TOLVEK_HOST_WORLD} PRIVATE tolvek_backend GTest::gtest_main)
  # The host's world shares the scratch files of the host's own tests
  # (tests/support).
  target_include_directories(os_contract_${TOLVEK_HOST_WORLD} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endif()

foreach(implementation IN ITEMS fake ${TOLVEK_HOST_WORLD})
  gtest_discover_tests(os_contract_${implementation} TEST_PREFIX ${implementation}.
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS unit ${TOLVEK_UNIT_TEST_PROPERTIES})
endforeach()
