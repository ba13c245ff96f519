# SPDX-License-Identifier: MIT
# tolvek_gzip(FILE): FILE.gz beside FILE, made at build time with gzip -9n,
# as Debian wants manual pages and changelogs: the best compression, and
# neither a name nor a time in the header, so that the same source always
# makes the same bytes.
include_guard(GLOBAL)
find_program(TOLVEK_GZIP gzip REQUIRED)

function(tolvek_gzip file)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND ${TOLVEK_GZIP} -9 -n -k -f ${file}
    DEPENDS ${file}
    COMMENT "Compressing ${file}"
    VERBATIM)
endfunction()
