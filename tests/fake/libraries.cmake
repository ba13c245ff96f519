# SPDX-License-Identifier: MIT
# The fake backend and the harness over it, shared by the unit tests and the
# fuzz target. tolvek_fake_os implements the system services, and the
# statement mode's host beside them, over the pure tables alone;
# tolvek_fake_runs drives the core, which calls the fake: the product's own
# core, its runs ended inside the process (fake_run.h), so that nothing
# throws through it.
set(TOLVEK_FAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(tolvek_fake_os STATIC ${TOLVEK_FAKE_DIR}/fake_os.cpp ${TOLVEK_FAKE_DIR}/fake_paths.cpp
                           ${TOLVEK_FAKE_DIR}/fake_statement_host.cpp)
target_include_directories(tolvek_fake_os PUBLIC ${TOLVEK_FAKE_DIR}/..)
target_link_libraries(tolvek_fake_os PUBLIC tolvek_system)

add_library(tolvek_fake_runs STATIC
  ${TOLVEK_FAKE_DIR}/fake_run.cpp
  ${TOLVEK_FAKE_DIR}/call_model.cpp
  ${TOLVEK_FAKE_DIR}/fault_sweep.cpp
  ${TOLVEK_FAKE_DIR}/whole_run_check.cpp)
target_link_libraries(tolvek_fake_runs PUBLIC tolvek_core tolvek_fake_os)
