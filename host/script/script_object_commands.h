// The host-script lines of the plug-in's objects: creating Gates, Passes, Rails and Vista Points,
// setting their parameters, the create and modify panels with their rollups, mouse creation, the keys
// held, and the dumps of their links, state and meshes.
#pragma once

#include "host/script/script_language.h"

namespace host::app {

// create Gate|Pass|Rail|Vista, set, modify, create-panel, rollup set|check|press, viewport drag|scale,
// keys, snap angle, dump mesh, dump rollup; and the links and state in dump node.
void AddObjectLines(ScriptLanguage& language);

}  // namespace host::app
