// A page's files (its HTML, scripts and styles), built into the program by the build's
// skelvane_embed_page, so that a command that serves a page needs nothing beside the program.
#pragma once

#include <cstddef>
#include <string_view>

namespace host {

struct PageFile {
  const char* name;  // "index.html", "player.js", ...
  const unsigned char* bytes;
  size_t size;
};

// The files of one page folder, in the order of their names.
struct PageFiles {
  const PageFile* files;
  size_t count;

  const PageFile* Find(std::string_view name) const;
};

// By the name's extension; plain bytes for any other.
const char* ContentTypeOf(std::string_view name);

}  // namespace host
