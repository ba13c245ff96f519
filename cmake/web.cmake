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

# The page's converter: the same main over the same libraries, as a module
# the page starts afresh for each statement (createTolvekM), on the
# in-memory file system. Its WebAssembly stays a file of its own here, so
# that the page can compile it once and start every instance from that.
get_target_property(TOLVEK_MAIN_SOURCES tolvek_m SOURCES)
get_target_property(TOLVEK_MAIN_LIBRARIES tolvek_m LINK_LIBRARIES)
add_executable(tolvek_m_page ${TOLVEK_MAIN_SOURCES})
target_link_libraries(tolvek_m_page PRIVATE ${TOLVEK_MAIN_LIBRARIES})
target_compile_options(tolvek_m_page PRIVATE ${TOLVEK_PRODUCT_OPTIONS})
target_link_options(tolvek_m_page PRIVATE -sSINGLE_FILE=0 -sENVIRONMENT=web -sMODULARIZE=1
  -sEXPORT_NAME=createTolvekM -sINVOKE_RUN=0 -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=[callMain,FS,ENV]")

# fflate (which makes the .zip of several reports) and playwright-core (the
# browser test) from npm, at the versions web/package-lock.json pins,
# installed in the build folder.
find_program(TOLVEK_NPM npm)
set(TOLVEK_NPM_DIR ${CMAKE_BINARY_DIR}/npm)
set(TOLVEK_FFLATE ${TOLVEK_NPM_DIR}/node_modules/fflate/umd/index.js)
add_custom_command(OUTPUT ${TOLVEK_FFLATE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLVEK_NPM_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${TOLVEK_WEB_DIR}/package.json ${TOLVEK_WEB_DIR}/package-lock.json
          ${TOLVEK_NPM_DIR}
  COMMAND ${TOLVEK_NPM} ci --no-audit --no-fund --prefix ${TOLVEK_NPM_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${TOLVEK_FFLATE}
  DEPENDS ${TOLVEK_WEB_DIR}/package.json ${TOLVEK_WEB_DIR}/package-lock.json
  COMMENT "Installing the npm packages of web/package-lock.json"
  VERBATIM)

# tolvek_m.html: the page's markup, style and code, and its two workers'
# code (the module and its WebAssembly in base64; fflate), all in one file.
set(TOLVEK_PAGE ${CMAKE_BINARY_DIR}/tolvek_m.html)
set(TOLVEK_PAGE_PARTS ${TOLVEK_WEB_DIR}/page.html ${TOLVEK_WEB_DIR}/page.css
                      ${TOLVEK_WEB_DIR}/texts.js ${TOLVEK_WEB_DIR}/given.js ${TOLVEK_WEB_DIR}/layout.js
                      ${TOLVEK_WEB_DIR}/protocol.js ${TOLVEK_WEB_DIR}/page.js
                      ${TOLVEK_WEB_DIR}/convert_worker.js ${TOLVEK_WEB_DIR}/zip_worker.js)
add_custom_command(OUTPUT ${TOLVEK_PAGE}
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${TOLVEK_WEB_DIR}/build_page.js
          --version ${PROJECT_VERSION} --web ${TOLVEK_WEB_DIR} --fflate ${TOLVEK_FFLATE}
          --module $<TARGET_FILE:tolvek_m_page>
          --wasm $<TARGET_FILE_DIR:tolvek_m_page>/$<TARGET_FILE_BASE_NAME:tolvek_m_page>.wasm
          --out ${TOLVEK_PAGE}
  DEPENDS tolvek_m_page ${TOLVEK_PAGE_PARTS} ${TOLVEK_WEB_DIR}/build_page.js ${TOLVEK_FFLATE}
  COMMENT "Making tolvek_m.html"
  VERBATIM)
add_custom_target(tolvek_m_html ALL DEPENDS ${TOLVEK_PAGE})
