// The system's file-open, file-save and folder-choice dialogs, with the remembered folder.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "host/sdk/window.h"

namespace skelvane {

constexpr size_t kPathBufferSize = 1024;

using FileFilters = std::vector<std::pair<std::string, std::string>>;

// The folder of the file last chosen in either file dialog; empty at first. Every file dialog opens here.
extern char lastFolder[kPathBufferSize];
// The full path last chosen for the scene text file.
extern char textFileName[kPathBufferSize];
// The path or text line last formatted by the file routines.
extern char pathBuffer[kPathBufferSize];

// The filter pairs of the scene text file dialogs.
const FileFilters& TextFileFilters();

// The file must exist. fileName (kPathBufferSize bytes) is cleared first and holds the chosen full path
// on OK. False when cancelled or when the chosen path does not fit the buffer.
bool OpenFileDialog(WindowHandle owner, char* fileName, const FileFilters& filters, const char* title);
// As OpenFileDialog; the default extension is added when none is typed, and the dialog asks before an
// existing file is replaced.
bool SaveFileDialog(WindowHandle owner, char* fileName, const FileFilters& filters, const char* defaultExtension,
                    const char* title);
// On OK the chosen folder's path is written to path (capacity bytes). False when cancelled or when the
// path does not fit.
bool BrowseForFolder(WindowHandle owner, char* path, size_t capacity, const char* title);

}  // namespace skelvane
