# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE). A .deb
# installs under /usr, and the manual page in it names this build's
# installed paths, so a build configured for another prefix (by default
# /usr/local) is refused rather than packed with a page that points
# elsewhere.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "a .deb installs under /usr, but this build's prefix is "
                      "${CPACK_PACKAGING_INSTALL_PREFIX}: configure it with "
                      "-DCMAKE_INSTALL_PREFIX=/usr")
endif()
