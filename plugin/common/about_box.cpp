#include "plugin/common/about_box.h"

#include <cstdio>
#include <cstring>

#include "plugin/common/dialog_items.h"
#include "plugin/common/load_text.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/resources/text_ids.h"

namespace skelvane {

namespace {

constexpr const char* kVersion = "SV.MR.1.0";
constexpr const char* kBuildDate = "June 27 1997";
constexpr int kCloseCommand = 8;

intptr_t AboutProc(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t) {
  if (message == WM_INITDIALOG) {
    CenterWindowOnScreen(dialog);
    char line[256];
    std::snprintf(line, sizeof line, LoadText(kTextVersionOf), kVersion);
    std::snprintf(line + std::strlen(line), sizeof line - std::strlen(line), "%s", kBuildDate);
    SetDlgItemText(dialog, kAboutVersionText, line);
    return 1;
  }
  if (message == WM_COMMAND) {
    int id = CommandControl(wParam);
    if (id == kAboutCloseButton || id == IDCANCEL || id == kCloseCommand) {
      EndDialog(dialog, id);
      return 1;
    }
  }
  return 0;
}

}  // namespace

void ShowAboutBox(WindowHandle owner) { DialogBoxParam(moduleInstance, kDialogAbout, owner, AboutProc, 0); }

}  // namespace skelvane
