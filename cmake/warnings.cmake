# SPDX-License-Identifier: MIT
# The project's warnings, a property of its own targets: each links
# tolvek_warnings. Third-party code built here (GoogleTest's sources in a
# cross build) keeps its own flags and never gets -Werror.
add_library(tolvek_warnings INTERFACE)
target_compile_options(tolvek_warnings INTERFACE -Wall -Wextra)
# GCC 12 and 13 report std::string concatenation at -O2 as overlapping copies
# inside the standard library itself (GCC bug 105329): a false alarm.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 14)
  target_compile_options(tolvek_warnings INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)
endif()
if(TOLVEK_WERROR)
  target_compile_options(tolvek_warnings INTERFACE -Werror)
endif()

# Links tolvek_warnings into every target that compiles code, made in
# `directory` or a folder below it whose sources lie under `root`. Called
# once the targets exist, so that a new target cannot miss the warnings.
function(tolvek_warn_own_targets directory root)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE tolvek_warnings)
    endif()
  endforeach()
  get_property(folders DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    cmake_path(IS_PREFIX root ${folder} NORMALIZE ours)
    if(ours)
      tolvek_warn_own_targets(${folder} ${root})
    endif()
  endforeach()
endfunction()
