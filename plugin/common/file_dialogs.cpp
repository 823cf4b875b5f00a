/*
 * Wraps the system's file and folder dialogs for callers that keep paths in fixed char buffers.
 * Both file dialogs build their request in MakeRequest, which starts them in lastFolder, and pass
 * the chosen path to TakeChosenFile, which updates lastFolder for the next one. The folder dialog
 * neither reads nor changes lastFolder.
 */
#include "plugin/common/file_dialogs.h"

#include "plugin/common/paths.h"
#include "plugin/common/text_format.h"

namespace skelvane {

char lastFolder[kPathBufferSize] = {};
char textFileName[kPathBufferSize] = {};
char pathBuffer[kPathBufferSize] = {};

namespace {

// A path cut to fit would name another file, so a path that does not fit is refused.
bool TakeChosenFile(const std::string& path, char* fileName) {
  // Equal length is refused too, because the closing zero byte needs a place. Nothing has been
  // written yet, so lastFolder keeps its old value.
  if (path.size() >= kPathBufferSize) return false;
  CopyText(fileName, kPathBufferSize, path.c_str());
  CopyText(lastFolder, sizeof lastFolder, path.c_str());
  CutLastPathPart(lastFolder);
  return true;
}

FileDialogRequest MakeRequest(WindowHandle owner, const FileFilters& filters, const char* title) {
  FileDialogRequest request;
  request.owner = owner;
  request.filters = filters;
  request.filterIndex = 1;
  request.title = title ? title : "";
  request.initialFolder = lastFolder;
  request.keepCurrentFolder = true;
  return request;
}

}  // namespace

const FileFilters& TextFileFilters() {
  static const FileFilters filters = {{"Text files", "*.TXT"}, {"All files", "*.*"}};
  return filters;
}

bool OpenFileDialog(WindowHandle owner, char* fileName, const FileFilters& filters, const char* title) {
  // Emptied first, so a cancelled dialog or a refused path leaves an empty name and not the
  // previous one.
  fileName[0] = '\0';
  FileDialogRequest request = MakeRequest(owner, filters, title);
  request.fileMustExist = true;
  SetForegroundWindow(owner);
  std::string path;
  if (!GetOpenFileName(request, &path)) return false;
  return TakeChosenFile(path, fileName);
}

bool SaveFileDialog(WindowHandle owner, char* fileName, const FileFilters& filters, const char* defaultExtension,
                    const char* title) {
  fileName[0] = '\0';
  FileDialogRequest request = MakeRequest(owner, filters, title);
  request.defaultExtension = defaultExtension ? defaultExtension : "";
  request.promptOverwrite = true;
  SetForegroundWindow(owner);
  std::string path;
  if (!GetSaveFileName(request, &path)) return false;
  return TakeChosenFile(path, fileName);
}

bool BrowseForFolder(WindowHandle owner, char* path, size_t capacity, const char* title) {
  std::string chosen;
  // These arguments select the overload that fills a std::string, so this is not a recursive call.
  if (!BrowseForFolder(owner, title ? title : "", &chosen)) return false;
  // On refusal or cancel the caller's path keeps its old contents.
  if (chosen.size() >= capacity) return false;
  CopyText(path, capacity, chosen.c_str());
  return true;
}

}  // namespace skelvane
