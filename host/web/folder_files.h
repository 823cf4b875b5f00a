// The files below one folder that a request may name: the path checks that keep a request inside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace host {

// Opens, for reading, the regular file below the root (a canonical folder) that a request path names,
// relative to the root: a descriptor the caller closes, its size in size; -1 for a path that climbs out
// of it in any way (a ".." part, an absolute or empty part, a symbolic link leading outside) or that names
// no regular file. The file opened is the one checked: its real path is taken from the open file, so that
// a folder swapped for a link between the check and the open cannot lead outside.
int OpenFolderFile(const std::filesystem::path& root, std::string_view relative, uint64_t* size);

}  // namespace host
