# The branching player: its server needs cpp-httplib, and its page (host/player/web) is built into the
# program so that `skelvane play` needs nothing beside it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

file(GLOB player_web_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/player/web/*)
string(REPLACE ";" "|" player_web_list "${player_web_files}")
set(player_web_source ${CMAKE_BINARY_DIR}/generated/player_web_files.cpp)
add_custom_command(OUTPUT ${player_web_source}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${player_web_source} "-DFILES=${player_web_list}"
    -P ${CMAKE_SOURCE_DIR}/cmake/embed_files.cmake
  DEPENDS ${player_web_files} ${CMAKE_SOURCE_DIR}/cmake/embed_files.cmake
  COMMENT "Building the player's page into the program" VERBATIM)

target_sources(skelvane_host_player PRIVATE ${player_web_source})
target_link_libraries(skelvane_host_player PUBLIC PkgConfig::HTTPLIB)
