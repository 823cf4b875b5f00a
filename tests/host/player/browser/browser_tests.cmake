# The player's tests in a real browser: node drives the system's chromium through playwright-core (both
# installed by scripts/setup); the test reports itself skipped when either is missing.
find_program(SKELVANE_NODE node)
if(SKELVANE_NODE)
  add_test(NAME player_browser
    COMMAND ${SKELVANE_NODE} ${CMAKE_CURRENT_LIST_DIR}/player_test.mjs $<TARGET_FILE:skelvane>
      ${CMAKE_BINARY_DIR}/player_browser)
else()
  add_test(NAME player_browser
    COMMAND ${CMAKE_COMMAND} -E echo "SKIPPED: node is not installed (scripts/setup installs it)")
  set_tests_properties(player_browser PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED")
endif()
# The screenshots of the player mid-movie and at a choice are kept in build/player_browser/screenshots.
# About 45 s on a loaded 15-core machine; a 2-core one takes longer for the production of 5 000 movies.
set_tests_properties(player_browser PROPERTIES SKIP_RETURN_CODE 77 LABELS browser TIMEOUT 360 RUN_SERIAL ON)
# A production published as a static site, served by python3's plain file server.
if(SKELVANE_NODE)
  add_test(NAME site_browser
    COMMAND ${SKELVANE_NODE} ${CMAKE_CURRENT_LIST_DIR}/site_test.mjs $<TARGET_FILE:skelvane> ${CMAKE_BINARY_DIR}/site_browser)
  set_tests_properties(site_browser PROPERTIES SKIP_RETURN_CODE 77 LABELS browser TIMEOUT 180 RUN_SERIAL ON)
endif()
