# SPDX-License-Identifier: MIT
# The Debian source package against the project: debian/changelog's newest
# entry is for project()'s version, released for unstable on the release
# date, and debian/copyright carries LICENSE's text. A tree without debian/
# (the orig tarball) has nothing to check.
if(NOT EXISTS ${PROJECT_SOURCE_DIR}/debian/changelog)
  return()
endif()
add_test(NAME debian_metadata
         COMMAND ${CMAKE_COMMAND} -DVERSION=${PROJECT_VERSION} -DRELEASE_DATE=${TOLVEK_RELEASE_DATE}
                 -DCHANGELOG=${PROJECT_SOURCE_DIR}/debian/changelog
                 -DCOPYRIGHT=${PROJECT_SOURCE_DIR}/debian/copyright
                 -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE -P ${CMAKE_CURRENT_LIST_DIR}/metadata_check.cmake)
set_tests_properties(debian_metadata PROPERTIES LABELS debian)
