/*
 * Finds a built-in page file by its exact name with a linear search, and picks a content type from
 * a name's ending.
 */
#include "host/player/web_files.h"

namespace host {

const WebFile* FindWebFile(std::string_view name) {
  for (size_t i = 0; i < kWebFileCount; ++i)
    if (name == kWebFiles[i].name) return &kWebFiles[i];
  return nullptr;
}

// The comparison is case-sensitive: "PathList.TXT" matches only through its own entry, while
// "A.HTML" falls through to plain bytes.
const char* ContentTypeOf(std::string_view name) {
  struct Type {
    std::string_view extension;
    const char* type;
  };
  static constexpr Type kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".txt", "text/plain; charset=utf-8"},
      {".TXT", "text/plain; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".avi", "video/x-msvideo"},
      {".mp4", "video/mp4"},
      {".webm", "video/webm"},
  };
  for (const Type& t : kTypes)
    if (name.ends_with(t.extension)) return t.type;
  return "application/octet-stream";
}

}  // namespace host
