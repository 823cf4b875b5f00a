// The page of the player, built into the program from host/player/web so that it needs nothing beside it.
#pragma once

#include <cstddef>
#include <string_view>

namespace host {

struct WebFile {
  const char* name;  // "index.html", "player.js", ...
  const unsigned char* bytes;
  size_t size;
};

// Defined by the build from the folder's files.
extern const WebFile kWebFiles[];
extern const size_t kWebFileCount;

const WebFile* FindWebFile(std::string_view name);
// By the name's extension; plain bytes for any other.
const char* ContentTypeOf(std::string_view name);

}  // namespace host
