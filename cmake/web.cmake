# SPDX-License-Identifier: MIT
# The WebAssembly host's programs, from the converter's one core and the
# POSIX file services over Emscripten's file system:
#   tolvek_m.js    for Node.js: the real files of the current folder
#                  (NODERAWFS), the command line, the standard streams and
#                  the exit status of the native binary;
#   tolvek_m.html  the page: one file with the WebAssembly inside, which
#                  runs the converter on statements given to it in memory.
set(TOLVEK_WEB_DIR ${PROJECT_SOURCE_DIR}/web)

target_link_options(tolvek_m PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node
                    "SHELL:--pre-js ${TOLVEK_WEB_DIR}/node_env.js")
set_property(TARGET tolvek_m APPEND PROPERTY LINK_DEPENDS ${TOLVEK_WEB_DIR}/node_env.js)
