# Packages, made by `cpack` in a build folder, one for that folder's
# platform: a .deb on Linux (the converter, the folder script, the manual
# page and the documentation under /usr), a .zip on Windows (the static
# tolvek_m.exe, the folder script, README.txt and the example, in one
# folder). They land in <build>/packages.
set(TOLVEK_PACKAGE_CONTACT "tolvek_m maintainers" CACHE STRING
    "Maintainer named in the packages")

set(CPACK_PACKAGE_NAME tolvek_m)
set(CPACK_PACKAGE_VENDOR "tolvek_m")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TOLVEK_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert a telephone statement into its one-page report")
set(CPACK_PACKAGE_DESCRIPTION
    "tolvek_m reads one telephone statement, a fixed-layout text page in Windows-1251\n\
saved as .htm, and writes its one-page report byte for byte as the old MS-DOS\n\
converter did. tolvek_m-folder converts a whole folder of statements.")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tolvek_m-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  # The C++ run-time linked in, so that the package needs nothing beyond
  # libc (the C library itself stays shared, as Debian expects).
  option(TOLVEK_STATIC_RUNTIME "Link libstdc++ and libgcc into tolvek_m" OFF)
  if(TOLVEK_STATIC_RUNTIME)
    target_link_options(tolvek_m PRIVATE -static-libstdc++ -static-libgcc)
  endif()

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # Debian package names allow no underscore.
  set(CPACK_DEBIAN_PACKAGE_NAME tolvek-m)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The dependencies come from the binary itself (dpkg-shlibdeps).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
