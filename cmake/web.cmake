# The web layer: its server stands on GNU libmicrohttpd, whose event loops, header and connection limits
# and responses from file descriptors hold hostile clients and load (cpp-httplib bounds neither the
# header block nor slow clients, and listens with a queue of 5 by default); a room's page is built into the program
# so that a command that serves it needs nothing beside the program.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MICROHTTPD REQUIRED IMPORTED_TARGET libmicrohttpd)
target_link_libraries(skelvane_host_web PUBLIC PkgConfig::MICROHTTPD)

# Builds the files of FOLDER (one level, no subfolders) into TARGET as `const host::PageFiles host::SYMBOL`;
# the room declares it in a header of its own.
function(skelvane_embed_page target symbol folder)
  file(GLOB files CONFIGURE_DEPENDS ${folder}/*)
  string(REPLACE ";" "|" list "${files}")
  set(source ${CMAKE_BINARY_DIR}/generated/${symbol}.cpp)
  add_custom_command(OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${source} "-DFILES=${list}" -DSYMBOL=${symbol}
      -P ${CMAKE_SOURCE_DIR}/cmake/embed_page.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/embed_page.cmake
    COMMENT "Building the page of ${folder} into the program" VERBATIM)
  target_sources(${target} PRIVATE ${source})
endfunction()
