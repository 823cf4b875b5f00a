# The editor in the browser: its page and the 3D view's library (installed by scripts/setup with npm from
# the lock file in host/editor/three) built into the program, and the JSON library of its requests.
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(skelvane_host_editor PUBLIC nlohmann_json::nlohmann_json)

set(three ${CMAKE_SOURCE_DIR}/host/editor/three/node_modules/three)
set(three_files ${three}/build/three.module.js ${three}/build/three.core.js
  ${three}/examples/jsm/controls/OrbitControls.js ${three}/examples/jsm/controls/TransformControls.js)
foreach(f ${three_files})
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "The editor's 3D library is missing (${f}): scripts/setup installs it with npm")
  endif()
endforeach()
file(GLOB editor_web_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/editor/web/*)
set(editor_page_files ${editor_web_files} ${three_files})
string(REPLACE ";" "|" editor_page_list "${editor_page_files}")
set(editor_page_source ${CMAKE_BINARY_DIR}/generated/kEditorPage.cpp)
add_custom_command(OUTPUT ${editor_page_source}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${editor_page_source} "-DFILES=${editor_page_list}" -DSYMBOL=kEditorPage
    -P ${CMAKE_SOURCE_DIR}/cmake/embed_page.cmake
  DEPENDS ${editor_page_files} ${CMAKE_SOURCE_DIR}/cmake/embed_page.cmake
  COMMENT "Building the editor's page into the program" VERBATIM)
target_sources(skelvane_host_editor PRIVATE ${editor_page_source})
