# SPDX-License-Identifier: MIT
# cmake -DVERSION=... -DRELEASE_DATE=YYYY-MM-DD -DCHANGELOG=... -DCOPYRIGHT=...
#       -DLICENSE=... -P metadata_check.cmake
# The version lives in project(); debian/changelog repeats it with the
# Debian revision, and fails here when the two part.
set(faults "")

file(STRINGS ${CHANGELOG} entries REGEX "^[a-z]")
list(GET entries 0 head)
if(NOT head MATCHES "^tolvek-m \\(([^)-]+)-([0-9]+)\\) ([^;]+); urgency=")
  list(APPEND faults "the newest entry's heading is not \"tolvek-m (VERSION-REVISION) DIST; urgency=...\": ${head}")
else()
  if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    list(APPEND faults "the newest entry is for ${CMAKE_MATCH_1}, but project() says ${VERSION}")
  endif()
  if(NOT CMAKE_MATCH_3 STREQUAL "unstable")
    list(APPEND faults "the newest entry is for \"${CMAKE_MATCH_3}\", not unstable")
  endif()
endif()

# The entry's date is the release date that dates the manual page.
file(STRINGS ${CHANGELOG} trailers REGEX "^ -- ")
list(GET trailers 0 trailer)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT trailer MATCHES "^ -- .+ <.+>  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  list(APPEND faults "the newest entry's trailer is not \" -- Name <address>  Day, DD Mon YYYY ...\": ${trailer}")
else()
  list(FIND months ${CMAKE_MATCH_2} month)
  math(EXPR month "${month} + 1")
  if(month LESS 10)
    set(month 0${month})
  endif()
  set(date ${CMAKE_MATCH_3}-${month}-${CMAKE_MATCH_1})
  if(NOT date STREQUAL RELEASE_DATE)
    list(APPEND faults "the newest entry is dated ${date}, but TOLVEK_RELEASE_DATE is ${RELEASE_DATE}")
  endif()
endif()

# debian/copyright's licence paragraph is LICENSE's text, indented by one
# blank, an empty line as " .".
file(READ ${LICENSE} licence)
file(READ ${COPYRIGHT} copyright)
if(NOT licence MATCHES "\nCopyright \\(c\\) ([0-9]+) ([^\n]+)\n\n(Permission [^\n].*[^\n])\n*$")
  list(APPEND faults "LICENSE: no copyright line followed by the licence text")
else()
  set(holder "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
  string(REPLACE "\n\n" "\n.\n" text "${CMAKE_MATCH_3}")
  string(REPLACE "\n" "\n " text " ${text}")
  string(FIND "${copyright}" "\nCopyright: ${holder}\n" at)
  if(at LESS 0)
    list(APPEND faults "debian/copyright lacks \"Copyright: ${holder}\", LICENSE's holder")
  endif()
  string(FIND "${copyright}" "\nLicense: Expat\n${text}\n" at)
  if(at LESS 0)
    list(APPEND faults "debian/copyright's License: Expat paragraph is not LICENSE's text")
  endif()
endif()

if(faults)
  list(JOIN faults "\n  " faults)
  message(FATAL_ERROR "debian/ does not match the project:\n  ${faults}")
endif()
message(STATUS "debian/changelog is for ${VERSION}, dated ${RELEASE_DATE}; debian/copyright carries LICENSE")
