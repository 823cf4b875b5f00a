// `skelvane edit [NETWORK.txt | SCENE.scene] [--world MODEL]... [--project DIR] [--plugins DIR] [--port N]
// [--open]`: the editor in the browser, served on 127.0.0.1 until Ctrl-C.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace host::editor {

// args from the command's name on. The exit status: 0 stopped cleanly, 1 the host could not start or the
// server could not listen, 2 a command line that cannot be run.
int RunEditCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const kEditUsage;

}  // namespace host::editor
