#include "host/web/folder_files.h"

#include <algorithm>

namespace host {

namespace fs = std::filesystem;

bool ResolveFolderFile(const fs::path& root, std::string_view relative, fs::path* file) {
  if (relative.empty() || relative.find('\0') != std::string_view::npos ||
      relative.find('\\') != std::string_view::npos)
    return false;
  fs::path joined = root;
  size_t start = 0;
  for (;;) {
    const size_t slash = relative.find('/', start);
    const std::string_view part = relative.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    joined /= std::string(part);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  std::error_code error;
  const fs::path real = fs::canonical(joined, error);
  if (error) return false;
  // Symbolic links are followed only as far as they stay below the root.
  const auto [r, p] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  if (r != root.end() || !fs::is_regular_file(real, error)) return false;
  *file = real;
  return true;
}

}  // namespace host
