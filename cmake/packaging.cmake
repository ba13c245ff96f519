# SPDX-License-Identifier: MIT
# Packages, made by `cpack` in a build folder, one for that folder's
# host: a .deb for POSIX (the converter, the folder script, the manual
# pages, the copyright file, the Debian changelog and the documentation
# under /usr), a .zip on Windows (the static tolvek_m.exe, the folder
# script, README.txt, LICENSE.txt and the example, in one folder). They land
# in <build>/packages. Every version in them is project()'s.
set(TOLVEK_PACKAGE_CONTACT "tolvek_m packagers <packagers@tolvek-m.invalid>" CACHE STRING
    "Maintainer of the packages, as Name <address>")
# Build folders configured before the default had an address keep that
# default in their cache, though nobody chose it: it gives way to the new one.
if(TOLVEK_PACKAGE_CONTACT STREQUAL "tolvek_m maintainers")
  set(TOLVEK_PACKAGE_CONTACT "tolvek_m packagers <packagers@tolvek-m.invalid>" CACHE STRING
      "Maintainer of the packages, as Name <address>" FORCE)
endif()

set(CPACK_PACKAGE_NAME tolvek_m)
set(CPACK_PACKAGE_VENDOR "The tolvek_m authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TOLVEK_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert a telephone statement into its one-page report")
# Lines of at most 80 characters, as Debian asks of a description.
set(CPACK_PACKAGE_DESCRIPTION
    "tolvek_m reads one telephone statement, a fixed-layout text page in\n\
Windows-1251 saved as .htm, and writes its one-page report byte for byte\n\
as the old MS-DOS converter did. tolvek_m-folder converts a whole folder\n\
of statements.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

if(TOLVEK_HOST STREQUAL win32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tolvek_m-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
elseif(TOLVEK_HOST STREQUAL posix)
  # The package needs nothing beyond libc, which stays shared as Debian
  # expects: the optimised converter is linked against the C library alone
  # (tolvek_link_libc_alone in src/CMakeLists.txt).

  # Stripped on install (cmake --install --strip, and cpack) as dh_strip
  # strips: the compilers' .comment and the .note section go too.
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:tolvek_m>\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")
  # What lintian finds that does not apply, each with its reason.
  install(FILES ${PROJECT_SOURCE_DIR}/docs/debian/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME tolvek-m)

  set(CPACK_GENERATOR DEB)
  # A .deb installs under /usr, and the manual page names the paths of this
  # build's prefix: configure with -DCMAKE_INSTALL_PREFIX=/usr. That, and a
  # maintainer with an address, cmake/check-deb.cmake checks when cpack runs.
  set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/check-deb.cmake)
  # Debian package names allow no underscore.
  set(CPACK_DEBIAN_PACKAGE_NAME tolvek-m)
  # The Debian revision: 1 for the first package of each version.
  set(TOLVEK_DEBIAN_REVISION 1 CACHE STRING "Debian revision of the .deb (VERSION-REVISION)")
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${TOLVEK_DEBIAN_REVISION})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The dependencies come from the binary itself (dpkg-shlibdeps).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

  # The Debian changelog: one entry, for this version, dated with the
  # release (RFC 5322, its weekday worked out from the date).
  set(TOLVEK_DEBIAN_VERSION ${PROJECT_VERSION}-${TOLVEK_DEBIAN_REVISION})
  if(NOT TOLVEK_RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "TOLVEK_RELEASE_DATE is not YYYY-MM-DD: ${TOLVEK_RELEASE_DATE}")
  endif()
  set(year ${CMAKE_MATCH_1})
  set(day ${CMAKE_MATCH_3})
  string(REGEX REPLACE "^0" "" month "${CMAKE_MATCH_2}")
  string(REGEX REPLACE "^0" "" dayNumber "${day}")
  math(EXPR monthIndex "${month} - 1")
  # Sakamoto's rule for the weekday, 0 being Sunday.
  set(monthOffsets 0 3 2 5 0 3 5 1 4 6 2 4)
  list(GET monthOffsets ${monthIndex} offset)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${dayNumber}) % 7")
  set(weekdayNames Sun Mon Tue Wed Thu Fri Sat)
  set(monthNames Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdayNames ${weekday} weekdayName)
  list(GET monthNames ${monthIndex} monthName)
  set(TOLVEK_CHANGELOG_DATE "${weekdayName}, ${day} ${monthName} ${year} 00:00:00 +0000")
  configure_file(${PROJECT_SOURCE_DIR}/docs/debian/changelog.in
                 ${CMAKE_BINARY_DIR}/debian/changelog.Debian @ONLY)
  include(${CMAKE_CURRENT_LIST_DIR}/gzip.cmake)
  tolvek_gzip(${CMAKE_BINARY_DIR}/debian/changelog.Debian)
  add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz)
  install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  return()  # no package for this host yet
endif()

include(CPack)
