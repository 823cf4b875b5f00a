/*
 * Checks that the project folder exists and, on request, fills in its missing subfolders. The
 * first failure ends the check; subfolders made before it stay.
 */
#include "plugin/settings/project_folder.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "plugin/common/load_text.h"
#include "plugin/common/message.h"
#include "plugin/resources/text_ids.h"

namespace skelvane {

namespace {

bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// create_directory returns false when the folder is already there, so the second test turns that
// case into success.
bool MakeFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::create_directory(path, error) || IsFolder(path);
}

}  // namespace

bool CheckProjectFolder(WindowHandle parent, bool create, const char* folder) {
  if (folder == nullptr) folder = "";
  if (folder[0] == '\0' || !IsFolder(folder)) {
    if (create) ShowMessage(parent, kMessagePlain, LoadText(kTextFolderDoesNotExist), folder);
    return false;
  }
  if (!create) return true;
  const size_t length = std::strlen(folder);
  // The folder is not empty here, so its last character can be read: "/work" and "/work/" both
  // lead to "/work/Cam".
  const bool separated = folder[length - 1] == '/';
  for (const char* name : kProjectSubfolders) {
    std::string path = std::string(folder) + (separated ? "" : "/") + name;
    if (IsFolder(path)) continue;
    if (!MakeFolder(path)) {
      ShowMessage(parent, kMessagePlain, LoadText(kTextCantCreateFolder), path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace skelvane
