# The editor's tests in a real browser, as the player's are: node drives the system's chromium through
# playwright-core; the test reports itself skipped when either is missing.
find_program(SKELVANE_NODE node)
if(SKELVANE_NODE)
  add_test(NAME editor_browser
    COMMAND ${SKELVANE_NODE} ${CMAKE_CURRENT_LIST_DIR}/editor_test.mjs $<TARGET_FILE:skelvane> ${CMAKE_SOURCE_DIR}
      ${CMAKE_BINARY_DIR}/editor_browser)
else()
  add_test(NAME editor_browser
    COMMAND ${CMAKE_COMMAND} -E echo "SKIPPED: node is not installed (scripts/setup installs it)")
  set_tests_properties(editor_browser PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED")
endif()
set_tests_properties(editor_browser PROPERTIES SKIP_RETURN_CODE 77 LABELS browser TIMEOUT 180 RUN_SERIAL ON)
# The author's round (mouse creation, picks, cameras, preview, the saved script replayed, undo and redo).
if(SKELVANE_NODE)
  add_test(NAME editor_authoring_browser
    COMMAND ${SKELVANE_NODE} ${CMAKE_CURRENT_LIST_DIR}/authoring_test.mjs $<TARGET_FILE:skelvane> ${CMAKE_SOURCE_DIR}
      ${CMAKE_BINARY_DIR}/editor_authoring_browser)
  set_tests_properties(editor_authoring_browser PROPERTIES SKIP_RETURN_CODE 77 LABELS browser TIMEOUT 180 RUN_SERIAL ON)
endif()
