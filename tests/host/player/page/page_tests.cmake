# The page's JavaScript modules tested by node alone (`node --test`), no browser; the movie decoder's seeded
# fuzz run is one of them (SKELVANE_JS_FUZZ_RUNS and SKELVANE_JS_FUZZ_SEED change it).
file(GLOB page_module_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.test.mjs)
find_program(SKELVANE_NODE node)
if(SKELVANE_NODE)
  add_test(NAME page_modules COMMAND ${SKELVANE_NODE} --test ${page_module_tests})
else()
  add_test(NAME page_modules COMMAND ${CMAKE_COMMAND} -E echo "SKIPPED: node is not installed (scripts/setup installs it)")
  set_tests_properties(page_modules PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED")
endif()
set_tests_properties(page_modules PROPERTIES LABELS unit TIMEOUT 120)
