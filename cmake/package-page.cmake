# SPDX-License-Identifier: MIT
# The page the Windows .zip and the MSI carry beside tolvek_m.exe: the web
# preset's tolvek_m.html (cmake/web.cmake), the same converter for a
# browser. Included by the Windows host file, before docs/, which installs
# the page and names it in README.txt only when it is there at configure
# time: so the web preset is built here first when it has no page yet, and
# again (a no-op when nothing changed) as a step of every Windows build
# (the target web_page), which cpack's preinstall step and the MSI take.
# Another page is given with -DTOLVEK_WEB_PAGE=FILE, and taken as it is;
# a FILE that does not exist, or none (-DTOLVEK_WEB_PAGE=), leaves the page
# out. Sets TOLVEK_PACKAGE_PAGE to the page the packages carry, empty when
# none, and what the READMEs say of it.
set(TOLVEK_WEB_BUILD ${PROJECT_SOURCE_DIR}/build/web)
set(TOLVEK_WEB_PAGE ${TOLVEK_WEB_BUILD}/tolvek_m.html
    CACHE FILEPATH "tolvek_m.html for the zip; left out when there is none")
if(TOLVEK_WEB_PAGE STREQUAL "${TOLVEK_WEB_BUILD}/tolvek_m.html")
  # What the web preset needs for the page: Emscripten, and npm for the
  # package that makes its .zip files.
  find_program(TOLVEK_PAGE_EMCC emcc)
  find_program(TOLVEK_PAGE_NPM npm)
  if(TOLVEK_PAGE_EMCC AND TOLVEK_PAGE_NPM)
    if(NOT EXISTS ${TOLVEK_WEB_PAGE})
      set(log ${CMAKE_BINARY_DIR}/web-page.log)
      message(STATUS "Building tolvek_m.html with the web preset for the .zip and the MSI (${log})")
      execute_process(COMMAND ${CMAKE_COMMAND} --preset web
                      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      OUTPUT_FILE ${log} ERROR_FILE ${log} RESULT_VARIABLE configured)
      set(built 1)
      if(configured EQUAL 0)
        execute_process(COMMAND ${CMAKE_COMMAND} --build --preset web --target tolvek_m_html
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_FILE ${log}.build ERROR_FILE ${log}.build RESULT_VARIABLE built)
      endif()
      if(NOT built EQUAL 0 OR NOT EXISTS ${TOLVEK_WEB_PAGE})
        message(FATAL_ERROR "The web preset made no tolvek_m.html for the .zip and the MSI: see "
                            "${log} and ${log}.build. Configure with -DTOLVEK_WEB_PAGE= (empty) "
                            "to make them without it.")
      endif()
    endif()
    # A build of its own, outside the jobs of the one it is a step of.
    add_custom_target(web_page ALL
      COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MAKELEVEL
              ${CMAKE_COMMAND} --build ${TOLVEK_WEB_BUILD} --target tolvek_m_html
      COMMENT "Bringing tolvek_m.html of the web preset up to date for the .zip and the MSI"
      VERBATIM)
  elseif(EXISTS ${TOLVEK_WEB_PAGE})
    message(WARNING "The .zip and the MSI carry the tolvek_m.html the web preset made earlier, "
                    "as it is: Emscripten (package emscripten) or npm (package nodejs) is "
                    "missing to make it again.")
  elseif("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "Emscripten (package emscripten) or npm (package nodejs) is missing: "
                        "under CI the .zip and the MSI must carry tolvek_m.html")
  else()
    message(WARNING "The .zip and the MSI carry no tolvek_m.html: Emscripten (package "
                    "emscripten) or npm (package nodejs) is missing to make it.")
  endif()
endif()
# What the READMEs say of the page, when the packages carry it: the MSI's
# Start-menu entry for it in README.txt (which docs/ gives its own section
# of the page), and a section of README-ru.txt. configure_file gives CR LF
# to a template's own lines, not to those a variable brings: these come
# with theirs.
set(TOLVEK_PACKAGE_PAGE "")
set(TOLVEK_README_PAGE_ENTRY "")
set(TOLVEK_README_RU_PAGE_SECTION "")
if(EXISTS ${TOLVEK_WEB_PAGE})
  set(TOLVEK_PACKAGE_PAGE ${TOLVEK_WEB_PAGE})
  # The item's semicolon is added after the join, which would take it for
  # a list's.
  set(lines ""
    "- a Start-menu entry for the page, \"tolvek_m — в браузере\", which opens"
    "  tolvek_m.html (see \"In a browser\" below)")
  list(JOIN lines "\r\n" TOLVEK_README_PAGE_ENTRY)
  string(APPEND TOLVEK_README_PAGE_ENTRY ";")
  set(lines
    "В браузере: tolvek_m.html"
    "-------------------------"
    ""
    "Если запускать программы на компьютере нельзя, откройте страницу"
    "tolvek_m.html. Она лежит в папке программы, а в меню «Пуск» для неё есть"
    "пункт «tolvek_m — в браузере». Страница открывается в браузере (Edge,"
    "Chrome, Firefox) и работает без интернета: выписки никуда не уходят."
    ""
    "- Перетащите выписки или папку с ними в любое место страницы или нажмите"
    "  «Выбрать выписки…» («Выбрать папку…»)."
    "- Под словом «Результаты» появится по строке на каждую выписку, как в"
    "  окне программы."
    "- У каждого готового отчёта есть кнопки «Показать», «Печать» и"
    "  «Сохранить». «Сохранить» сохраняет отчёт с тем же именем, что у"
    "  выписки, но с .txt, туда, куда браузер сохраняет загрузки (обычно в"
    "  папку «Загрузки»). Отчёт такой же, какой записывает программа."
    "- «Сохранить все отчёты одним .zip» сохраняет все отчёты в одном архиве."
    "- «Отменить» останавливает работу после выписки, которая в работе."
    ""
    "")
  list(JOIN lines "\r\n" TOLVEK_README_RU_PAGE_SECTION)
endif()
