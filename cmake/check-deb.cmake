# SPDX-License-Identifier: MIT
# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): what a .deb
# needs of its build, refused with the remedy rather than packed wrong.
# - The prefix /usr: a .deb installs there, and the manual page in it names
#   this build's installed paths (by default under /usr/local).
# - A maintainer as Name <address>, as Debian's control fields want.
if(CPACK_GENERATOR STREQUAL "DEB")
  if(NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
    message(FATAL_ERROR "a .deb installs under /usr, but this build's prefix is "
                        "${CPACK_PACKAGING_INSTALL_PREFIX}: configure it with "
                        "-DCMAKE_INSTALL_PREFIX=/usr")
  endif()
  if(NOT CPACK_PACKAGE_CONTACT MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+>$")
    message(FATAL_ERROR "the maintainer \"${CPACK_PACKAGE_CONTACT}\" is not Name <address>: "
                        "configure with -DTOLVEK_PACKAGE_CONTACT=\"Name <address>\"")
  endif()
endif()
