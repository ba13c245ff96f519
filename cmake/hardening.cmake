# SPDX-License-Identifier: MIT
# Optimised builds for the POSIX host (ELF) are hardened as Debian hardens its packages:
# libc calls with buffer sizes known at compile time checked at run time
# (_FORTIFY_SOURCE, which needs optimisation), and the relocations resolved
# at start and then made read-only (-z now with -z relro). The -U first, for
# compilers that already define _FORTIFY_SOURCE themselves.
if(TOLVEK_HOST_ELF AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(tolvek_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  add_compile_options("$<${tolvek_optimised}:-U_FORTIFY_SOURCE>"
                      "$<${tolvek_optimised}:-D_FORTIFY_SOURCE=2>")
  add_link_options("$<${tolvek_optimised}:-Wl,-z,relro>" "$<${tolvek_optimised}:-Wl,-z,now>")
endif()
