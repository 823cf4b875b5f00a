// Runs a host script line by line and gives the program's exit status: 0 when it ran to its end,
// 2 at the first line that is not understood or names something missing, 1 when an answer it
// queued was never used. Messages about the script go to `errors`, naming the line.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "host/hosting/command_line.h"
#include "host/script/script_language.h"

namespace host::app {

int RunScript(const ScriptLanguage& language, std::istream& script, ScriptContext& context, std::ostream& errors);

}  // namespace host::app
