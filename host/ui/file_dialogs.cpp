// The file open and save dialogs and the folder browser, answered by the Operator.
#include <filesystem>
#include <system_error>

#include "host/sdk/window.h"
#include "host/ui/operator.h"

namespace {

namespace fs = std::filesystem;

bool IsExistingFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool Exists(const std::string& path) {
  std::error_code error;
  return fs::exists(path, error);
}

// The folder the program was started in, taken once at load before anything can change it.
const fs::path& StartFolder() {
  static const fs::path folder = [] {
    std::error_code error;
    return fs::current_path(error);
  }();
  return folder;
}
const fs::path& startFolderAtLoad = StartFolder();

// The system's dialogs give full paths: a relative answer is taken from the start folder.
std::string FullPath(const std::string& answer) {
  fs::path path(answer);
  if (path.is_absolute()) return path.lexically_normal().string();
  return (StartFolder() / path).lexically_normal().string();
}

// The default extension goes on a name that has none of its own (a dot in a folder name does not count).
std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
  if (extension.empty() || path.empty()) return path;
  if (fs::path(path).has_extension()) return path;
  return path + "." + extension;
}

bool ChooseFile(const FileDialogRequest& request, bool save, std::string* path) {
  host::Operator& op = host::CurrentOperator();
  std::optional<std::string> answer = op.ChooseFile({save, request});
  if (!answer || answer->empty()) return false;
  std::string chosen = WithDefaultExtension(FullPath(*answer), request.defaultExtension);
  if (request.fileMustExist && !IsExistingFile(chosen)) {
    op.Note("file " + chosen + " refused: no such file");
    return false;
  }
  if (save && request.promptOverwrite && Exists(chosen)) {
    std::string caption = request.title.empty() ? "Save As" : request.title;
    std::string text = chosen + " already exists.\nDo you want to replace it?";
    if (MessageBox(request.owner, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONWARNING) != IDYES) return false;
  }
  if (path) *path = chosen;
  return true;
}

}  // namespace

bool GetOpenFileName(const FileDialogRequest& request, std::string* path) { return ChooseFile(request, false, path); }

bool GetSaveFileName(const FileDialogRequest& request, std::string* path) { return ChooseFile(request, true, path); }

bool BrowseForFolder(WindowHandle owner, const char* title, std::string* path) {
  host::Operator& op = host::CurrentOperator();
  std::optional<std::string> answer = op.ChooseFolder({owner, title ? title : ""});
  if (!answer || answer->empty()) return false;
  // The browser only offers folders that exist.
  std::string chosen = FullPath(*answer);
  std::error_code error;
  if (!fs::is_directory(chosen, error)) {
    op.Note("folder " + chosen + " refused: no such folder");
    return false;
  }
  // A trailing separator is not part of a chosen folder's name (the root keeps its own).
  while (chosen.size() > 1 && chosen.back() == '/') chosen.pop_back();
  if (path) *path = chosen;
  return true;
}
