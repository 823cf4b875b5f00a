/*
 * Lists one folder as JSON for the page: the path is resolved, the entries are read up to a cap,
 * sorted and wrapped, and a failure to resolve or open the folder comes back as an "error" object.
 */
#include "host/editor/folder_listing.h"

#include <algorithm>
#include <filesystem>

namespace host::editor {
namespace {

namespace fs = std::filesystem;

// A folder of a great many files is shown in part rather than sent whole.
constexpr size_t kMostEntries = 5000;

}  // namespace

Json ListFolder(const std::string& path) {
  std::error_code error;
  // The system's calls end a path at its first NUL and would list another folder than the one
  // asked for.
  if (path.find('\0') != std::string::npos) return {{"error", "no such folder"}};
  const fs::path asked = path.empty() ? fs::current_path(error) : fs::path(path);
  const fs::path folder = fs::canonical(asked, error);
  if (error || !fs::is_directory(folder, error)) return {{"error", "\"" + path + "\" is no folder that can be read"}};
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  if (error) return {{"error", "\"" + folder.string() + "\" cannot be read: " + error.message()}};
  std::vector<std::pair<bool, std::string>> entries;
  bool cut = false;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) break;
    // The cap applies before the sort, so a cut list holds the first 5000 entries in the
    // directory's own order.
    if (entries.size() >= kMostEntries) {
      cut = true;
      break;
    }
    // A separate code, so that an entry whose kind cannot be read is listed as a file and does not
    // end the loop.
    std::error_code kind;
    entries.push_back({it->is_directory(kind), it->path().filename().string()});
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first != b.first ? a.first : a.second < b.second; });
  Json list = Json::array();
  for (const auto& [isFolder, name] : entries) list.push_back({{"name", name}, {"folder", isFolder}});
  return {{"path", folder.string()}, {"parent", folder.parent_path().string()}, {"entries", list}, {"cut", cut}};
}

}  // namespace host::editor
