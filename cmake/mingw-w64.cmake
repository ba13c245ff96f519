# SPDX-License-Identifier: MIT
# Cross-builds the Windows tolvek_m.exe on Debian with MinGW-w64 (the posix
# thread model of g++-mingw-w64-x86-64-posix) and runs what it builds under
# Wine, so that ctest can run the Windows tests on the Linux host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOLVEK_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${TOLVEK_MINGW_PREFIX}-gcc-posix ${TOLVEK_MINGW_PREFIX}-gcc
             REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TOLVEK_MINGW_PREFIX}-g++-posix ${TOLVEK_MINGW_PREFIX}-g++
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TOLVEK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TOLVEK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe with nothing to install beside it: the C and C++ run-times and
# winpthreads go into the image.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Debian's wine64 package puts the 64-bit loader here; a plain `wine` on the
# path is the fallback for other hosts.
find_program(TOLVEK_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT TOLVEK_WINE)
  find_program(TOLVEK_WINE NAMES wine64 wine)
endif()
find_program(TOLVEK_WINESERVER NAMES wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT TOLVEK_WINESERVER)
  find_program(TOLVEK_WINESERVER NAMES wineserver)
endif()
# Wine keeps its own folder (the prefix) in the build tree, so a build never
# touches the user's Wine set-up; wine-run.sh says how programs are started.
set(TOLVEK_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(TOLVEK_WINE_RUN sh ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${TOLVEK_WINEPREFIX} ${TOLVEK_WINE})
if(TOLVEK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TOLVEK_WINE_RUN})
endif()
