/*
 * Finds a built-in page file by exact name, scanning linearly; nullptr when absent.
 */
#include "host/editor/editor_page.h"

namespace host::editor {

const PageFile* FindPageFile(std::string_view name) {
  for (size_t i = 0; i < kEditorPageCount; ++i)
    if (name == kEditorPage[i].name) return &kEditorPage[i];
  return nullptr;
}

}  // namespace host::editor
