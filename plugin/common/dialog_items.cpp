#include "plugin/common/dialog_items.h"

#include <cstdio>

#include "plugin/common/leading_number.h"

namespace skelvane {

namespace {

constexpr int kItemTextSize = 64;

// The control's text with leading blanks passed over, as a person may type them.
const char* ReadItem(WindowHandle dialog, int item, char (&buffer)[kItemTextSize]) {
  buffer[0] = '\0';
  GetDlgItemText(dialog, item, buffer, kItemTextSize);
  buffer[kItemTextSize - 1] = '\0';
  const char* text = buffer;
  while (*text == ' ' || *text == '\t') ++text;
  return text;
}

}  // namespace

void SetItemFloat(WindowHandle dialog, int item, double value) {
  char text[kItemTextSize];
  // "%g" keeps six significant digits, so 1234567 is shown as 1.23457e+06 and reads back rounded.
  std::snprintf(text, sizeof text, "%g", value);
  SetDlgItemText(dialog, item, text);
}

double GetItemFloat(WindowHandle dialog, int item) {
  char buffer[kItemTextSize];
  // ReadItem returns a pointer into buffer, so buffer has to live here until the parse is done.
  return ParseLeadingReal(ReadItem(dialog, item, buffer));
}

void SetItemInt(WindowHandle dialog, int item, int value) {
  char text[kItemTextSize];
  std::snprintf(text, sizeof text, "%d", value);
  SetDlgItemText(dialog, item, text);
}

int GetItemInt(WindowHandle dialog, int item) {
  char buffer[kItemTextSize];
  return ParseLeadingInt(ReadItem(dialog, item, buffer));
}

void CenterWindow(WindowHandle window, int x, int y, int width, int height) {
  Rect rect;
  if (!GetWindowRect(window, &rect)) return;
  int ownWidth = rect.right - rect.left;
  int ownHeight = rect.bottom - rect.top;
  // A 400 x 300 window on a 1280 x 1024 screen goes to (440, 362). One wider than the area gets a
  // negative offset and overhangs both sides equally.
  MoveWindow(window, x + (width - ownWidth) / 2, y + (height - ownHeight) / 2, ownWidth, ownHeight);
}

void CenterWindowOnScreen(WindowHandle window) { CenterWindow(window, 0, 0, GetScreenWidth(), GetScreenHeight()); }

bool EndsAsCancelled(WindowHandle dialog, unsigned message, uintptr_t wParam, int cancelButton) {
  const bool cancelled =
      message == WM_CLOSE || (message == WM_COMMAND && CommandNotification(wParam) == BN_CLICKED &&
                              (CommandControl(wParam) == IDCANCEL || CommandControl(wParam) == cancelButton));
  if (cancelled) EndDialog(dialog, IDCANCEL);
  return cancelled;
}

}  // namespace skelvane
