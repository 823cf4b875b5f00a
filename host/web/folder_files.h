// The files below one folder that a request may name: the path checks that keep a request inside it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace host {

// The file below the root (a canonical folder) that a request path names, relative to the root; false for
// a path that climbs out of it in any way (a ".." part, an absolute or empty part, a symbolic link leading
// outside) or that names no regular file.
bool ResolveFolderFile(const std::filesystem::path& root, std::string_view relative, std::filesystem::path* file);

}  // namespace host
