// The editor's page, built into the program: its own files from host/editor/web and the 3D view's
// library as npm installed it (pinned by its lock file), so that `skelvane edit` needs nothing beside it.
#pragma once

#include <cstddef>
#include <string_view>

namespace host::editor {

struct PageFile {
  const char* name;
  const unsigned char* bytes;
  size_t size;
};

extern const PageFile kEditorPage[];
extern const size_t kEditorPageCount;

const PageFile* FindPageFile(std::string_view name);

}  // namespace host::editor
