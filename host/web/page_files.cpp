/*
 * Looks up a built-in file by its name and a content type by a name's extension, each by a scan
 * that stops at the first match.
 */
#include "host/web/page_files.h"

namespace host {

// The result points into the table itself; null when no name matches exactly.
const PageFile* PageFiles::Find(std::string_view name) const {
  for (size_t i = 0; i < count; ++i)
    if (name == files[i].name) return &files[i];
  return nullptr;
}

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
      {".json", "application/json"},
      {".txt", "text/plain; charset=utf-8"},
      {".TXT", "text/plain; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".avi", "video/x-msvideo"},
      {".mp4", "video/mp4"},
      {".webm", "video/webm"},
  };
  // Letter case counts: "a.TXT" is text, but "a.HTML" falls through to plain bytes.
  for (const Type& t : kTypes)
    if (name.ends_with(t.extension)) return t.type;
  return "application/octet-stream";
}

}  // namespace host
