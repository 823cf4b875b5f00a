# The editor in the browser: a room beside the player above the program's own layer, neither using the
# other. Its page and the 3D view's library (installed by scripts/setup with npm from the lock file in
# host/editor/three) are built into the program.
set(editor_view ${CMAKE_BINARY_DIR}/layer_views/host_editor)
file(REMOVE_RECURSE ${editor_view})
file(MAKE_DIRECTORY ${editor_view}/host)
foreach(visible sdk core ui render app editor)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/host/${visible} ${editor_view}/host/${visible} SYMBOLIC)
endforeach()

find_package(nlohmann_json 3 REQUIRED)
set(three ${CMAKE_SOURCE_DIR}/host/editor/three/node_modules/three)
set(three_files ${three}/build/three.module.js ${three}/build/three.core.js
  ${three}/examples/jsm/controls/OrbitControls.js)
foreach(f ${three_files})
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "The editor's 3D library is missing (${f}): scripts/setup installs it with npm")
  endif()
endforeach()
file(GLOB editor_web_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/editor/web/*)
set(editor_page_files ${editor_web_files} ${three_files})
string(REPLACE ";" "|" editor_page_list "${editor_page_files}")
set(editor_page_source ${CMAKE_BINARY_DIR}/generated/editor_page_files.cpp)
add_custom_command(OUTPUT ${editor_page_source}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${editor_page_source} "-DFILES=${editor_page_list}"
    -P ${CMAKE_SOURCE_DIR}/cmake/embed_editor_page.cmake
  DEPENDS ${editor_page_files} ${CMAKE_SOURCE_DIR}/cmake/embed_editor_page.cmake
  COMMENT "Building the editor's page into the program" VERBATIM)

file(GLOB editor_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/editor/*.cpp)
add_library(skelvane_host_editor STATIC ${editor_sources} ${editor_page_source})
target_include_directories(skelvane_host_editor PRIVATE ${editor_view})
target_include_directories(skelvane_host_editor SYSTEM PRIVATE ${SKELVANE_EXTRA_INCLUDES})
target_link_libraries(skelvane_host_editor PUBLIC skelvane_host_app nlohmann_json::nlohmann_json PkgConfig::HTTPLIB)
