// The folders of the machine as the page's file and folder dialogs browse them: what the process may read,
// and nothing it may not.
#pragma once

#include "host/editor/page_bridge.h"

namespace host::editor {

// {"path", "parent", "entries": [{"name", "folder"}]} with folders first, each part by name; an empty
// path lists the current folder. {"error"} when the folder cannot be read.
Json ListFolder(const std::string& path);

}  // namespace host::editor
