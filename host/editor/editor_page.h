// The editor's page, built into the program: its own files from host/editor/web and the 3D view's
// library as npm installed it (pinned by its lock file), so that `skelvane edit` needs nothing beside it.
#pragma once

#include "host/web/page_files.h"

namespace host {

extern const PageFiles kEditorPage;

}  // namespace host
