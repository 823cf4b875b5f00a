// A full, stable text picture of a host's scene (tree, names, colours, poses and keys bit for bit,
// objects with their parameters, selection, time line), for comparing scenes in tests and tools.
#pragma once

#include <string>

namespace host {

class Host;

std::string DumpScene(Host& host);

}  // namespace host
