# SPDX-License-Identifier: MIT
# The code a run from the settings file executes, together at the head of the
# program's text (the patterns of cmake/settings-run-first.ld), so that the
# run touches a few pages of it rather than pages spread among the statement
# mode's. The linker's own script for this link, as it prints it
# (-Wl,--verbose) for the same options, with the patterns put first in its
# .text and given whole in its place (-T): the program keeps one .text,
# where debuggers and valgrind look for functions, and the default's
# segments and RELRO as they are.
#
# Sets `result` to the script made for the build, or to "" where there is
# none: only optimised ELF builds (every build type but Debug) linked by GNU
# ld, not under a sanitizer, whose run-time the patterns do not name; where
# the linker prints no script of that form, with a note. A program linked
# with the script needs its functions in sections of their own
# (-ffunction-sections) when compiled and, for link-time optimisation, at
# the link.
# The patterns lie beside this file, whichever project includes it (the
# fuzz tier builds the sources as a project of its own).
set(TOLVEK_SETTINGS_RUN_PATTERNS ${CMAKE_CURRENT_LIST_DIR}/settings-run-first.ld)

function(tolvek_settings_run_layout result)
  set(${result} "" PARENT_SCOPE)
  if(NOT TOLVEK_HOST_ELF OR CMAKE_BUILD_TYPE STREQUAL "Debug" OR CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    return()
  endif()
  set(patterns ${TOLVEK_SETTINGS_RUN_PATTERNS})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patterns})
  # The options that choose the linker's script: those of every link, and
  # the hardening of cmake/hardening.cmake.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
  separate_arguments(options UNIX_COMMAND "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${type}}")
  if(type MATCHES "^(RELEASE|RELWITHDEBINFO|MINSIZEREL)$")
    list(APPEND options -Wl,-z,relro -Wl,-z,now)
  endif()
  set(probe ${CMAKE_CURRENT_BINARY_DIR}/settings-run-first-probe)
  file(WRITE ${probe}.cpp "int main() { return 0; }\n")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${options} -Wl,--verbose ${probe}.cpp -o ${probe}
                  OUTPUT_VARIABLE printed ERROR_QUIET RESULT_VARIABLE failed)
  # The script stands between two rules of '=' characters.
  set(rule "==================================================")
  string(FIND "${printed}" "${rule}\n" begin)
  string(FIND "${printed}" "\n${rule}" end REVERSE)
  set(script "")
  if(NOT failed AND begin GREATER_EQUAL 0 AND end GREATER begin)
    string(LENGTH "${rule}\n" skip)
    math(EXPR begin "${begin} + ${skip}")
    math(EXPR length "${end} - ${begin} + 1")
    string(SUBSTRING "${printed}" ${begin} ${length} script)
  endif()
  file(READ ${patterns} first)
  set(opening "\n  \\.text[ ]*:\n[ ]*{\n")
  string(REGEX MATCHALL "${opening}" openings "${script}")
  list(LENGTH openings count)
  if(NOT count EQUAL 1)
    message(STATUS "tolvek_m: the linker prints no script with one .text; "
                   "the settings run's code is placed as the linker places it")
    return()
  endif()
  string(REGEX REPLACE "(${opening})" "\\1${first}" script "${script}")
  set(layout ${CMAKE_CURRENT_BINARY_DIR}/settings-run-first.ld)
  file(WRITE ${layout} "${script}")
  set(${result} ${layout} PARENT_SCOPE)
endfunction()
