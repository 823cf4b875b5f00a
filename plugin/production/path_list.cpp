/*
 * Gathers the author's consent and settings, then writes the movie list to a pending file that
 * takes the old list's place only at the end. The scene check, the dialog and the folder check
 * come first, and each can stop the command before any output is opened. The movie table then
 * passes through building, measuring and writing, while the dialog and the later steps share
 * theSettings.
 */
#include "plugin/production/path_list.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "host/sdk/interface.h"
#include "plugin/common/busy_cursor.h"
#include "plugin/common/dialog_items.h"
#include "plugin/common/file_dialogs.h"
#include "plugin/common/load_text.h"
#include "plugin/common/message.h"
#include "plugin/common/paths.h"
#include "plugin/common/pending_file.h"
#include "plugin/common/text_format.h"
#include "plugin/production/scene_check.h"
#include "plugin/resources/control_ids.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/resources/text_ids.h"
#include "plugin/settings/project_folder.h"
#include "plugin/settings/settings.h"
#include "plugin/settings/settings_dialog.h"

namespace skelvane {

namespace {

using namespace prepare_rendering_controls;

intptr_t PrepareRenderingProc(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t) {
  if (EndsAsCancelled(dialog, message, wParam, kPrepareCancel)) return 1;
  switch (message) {
    case WM_INITDIALOG:
      CenterWindowOnScreen(dialog);
      SetDlgItemText(dialog, kPrepareProjectFolder, theSettings.projectFolder);
      SetItemInt(dialog, kPrepareWidth, theSettings.bitmapWidth);
      SetItemInt(dialog, kPrepareHeight, theSettings.bitmapHeight);
      SetItemFloat(dialog, kPrepareAspectRatio, theSettings.aspectRatio);
      SetItemFloat(dialog, kPrepareFieldOfView, theSettings.fieldOfView);
      return 1;
    case WM_COMMAND:
      switch (CommandControl(wParam)) {
        case kPrepareOk:
          // A failed validation has shown its message; the command stops.
          EndDialog(dialog, ValidateSettings(dialog) ? IDOK : IDCANCEL);
          return 1;
      }
      return 0;
  }
  return 0;
}

// A folder in the list's place, or a list this user may not open for writing, cannot be replaced.
bool CanReplace(const std::string& path) {
  // The error_code overload reports trouble without throwing. Status is taken of a link itself, so
  // a link to nowhere counts as present and then fails the probe.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return true;
  // "r+" neither creates nor empties a file, so the probe leaves the earlier list's contents alone
  // even if the command stops later.
  std::FILE* probe = std::fopen(path.c_str(), "r+");
  if (probe == nullptr) return false;
  std::fclose(probe);
  return true;
}

}  // namespace

bool WritePathList() {
  if (!CheckAll(MB_OKCANCEL)) return false;
  if (DialogBoxParam(moduleInstance, kDialogPrepareRendering, HostMainWindow(), PrepareRenderingProc, 0) != IDOK)
    return false;

  // The paths below add their own "/", so a trailing separator would be doubled.
  SetTrailingBackslash(theSettings.projectFolder, false);
  const char* folder = theSettings.projectFolder;
  if (!CheckProjectFolder(HostMainWindow(), true, folder)) return false;

  // Messages quote the whole path, even one too long for the path buffer.
  const std::string fullPath = std::string(folder) + "/" + kPathListName;
  char path[kPathBufferSize], camFolder[kPathBufferSize], c18Folder[kPathBufferSize];
  // The chain stops at the first path that does not fit, leaving later buffers unset; fitted must
  // be tested before any of the three is used.
  const bool fitted = FormatText(path, sizeof path, "%s/%s", folder, kPathListName) &&
                      FormatText(camFolder, sizeof camFolder, "%s/%s", folder, "Cam") &&
                      FormatText(c18Folder, sizeof c18Folder, "%s/%s", folder, "C18");
  if (fitted && IsExistingFile("%s", path) &&
      ShowMessage(HostMainWindow(), kMessageQuestion, LoadText(kTextFileAlreadyExists), path) != IDYES)
    return false;

  // Nothing is written before it is sure that the list can take its place.
  if (!fitted || !CanReplace(fullPath)) {
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextCantOpenFileForOutput), fullPath.c_str());
    return false;
  }
  PendingFile file(fullPath);
  if (!file.Stream()) {
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextCantOpenFileForOutput), fullPath.c_str());
    return false;
  }
  WriteText(file.Stream(), "%s", LoadText(kTextPathListHeader));
  WriteText(file.Stream(), "\n\n");

  BusyCursor busy;
  MovieTable table;
  // The order matters: measuring needs the camera nodes found by building, and the sections need
  // the measured, sorted records.
  if (!BuildMovieTable(table) || !MeasureMovies(table) ||
      !WriteMovieSections(file.Stream(), table, camFolder, c18Folder))
    return false;
  // The count goes over the first of the header's blanks.
  std::fseek(file.Stream(), 0, SEEK_SET);
  // Overwrites in place and inserts nothing: a count of 120 replaces exactly three characters.
  // ReadPathList takes the first token as the count, so whitespace must still follow the digits.
  WriteText(file.Stream(), "%d", table.count);
  // Closing comes first, so a list whose last buffered text could not be written is never renamed
  // over the earlier one.
  if (!file.Close() || !file.Rename()) {
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextOutputError), fullPath.c_str());
    return false;
  }
  return true;
}

}  // namespace skelvane
