# SPDX-License-Identifier: MIT
# The layer check itself (tools/check-layers.sh, run on src/ by the dev tier)
# on small trees made by the test: clean ones pass, upward includes fail.
add_test(NAME layer_check
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/layer_check_test.sh
                 ${PROJECT_SOURCE_DIR}/tools/check-layers.sh)
set_tests_properties(layer_check PROPERTIES LABELS layers)

# The check that every source is named in a CMake list
# (tools/check-sources-listed.sh, run on the tree by the dev tier), on a
# small tree made by the test.
add_test(NAME sources_listed_check
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/sources_listed_test.sh
                 ${PROJECT_SOURCE_DIR}/tools/check-sources-listed.sh)
set_tests_properties(sources_listed_check PROPERTIES LABELS layers)
