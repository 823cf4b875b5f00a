# The editor's request guards from outside, with curl.
add_test(NAME editor_security
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/security_test.sh $<TARGET_FILE:skelvane> ${CMAKE_SOURCE_DIR}
    ${CMAKE_BINARY_DIR}/editor_security)
set_tests_properties(editor_security PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
