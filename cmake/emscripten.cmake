# SPDX-License-Identifier: MIT
# Builds the converter as WebAssembly with Debian's Emscripten (package
# emscripten): the page tolvek_m.html and tolvek_m.js for Node.js. Programs
# of this build run under Node.js, so that ctest can run its tests here.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(TOLVEK_HOST web CACHE STRING "The host the converter is built for")

# Emscripten's JavaScript optimiser needs acorn, which Debian keeps in
# /usr/share/nodejs; a Node.js that is not Debian's own does not look there.
# Every compile and link runs with it, not only the configure step.
set(TOLVEK_EMSCRIPTEN_ENV /usr/bin/env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_COMPILER_LAUNCHER ${TOLVEK_EMSCRIPTEN_ENV})
set(CMAKE_CXX_COMPILER_LAUNCHER ${TOLVEK_EMSCRIPTEN_ENV})
set(CMAKE_C_LINKER_LAUNCHER ${TOLVEK_EMSCRIPTEN_ENV})
set(CMAKE_CXX_LINKER_LAUNCHER ${TOLVEK_EMSCRIPTEN_ENV})

# Node.js 18 and later have fetch(), which Emscripten 3.1.6 then uses to load
# a .wasm file beside the program and fails on a file path: every program of
# this build carries its WebAssembly inside.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sSINGLE_FILE=1")
