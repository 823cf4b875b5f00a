/*
 * Centres a window by halving the spare room on each axis and moving it there at its present size;
 * a window that no longer exists is left alone.
 */
#include "plugin/common/center_window.h"

namespace skelvane {

void CenterWindow(WindowHandle window, int x, int y, int width, int height) {
  Rect rect;
  if (!GetWindowRect(window, &rect)) return;
  int ownWidth = rect.right - rect.left;
  int ownHeight = rect.bottom - rect.top;
  MoveWindow(window, x + (width - ownWidth) / 2, y + (height - ownHeight) / 2, ownWidth, ownHeight);
}

void CenterWindowOnScreen(WindowHandle window) { CenterWindow(window, 0, 0, GetScreenWidth(), GetScreenHeight()); }

}  // namespace skelvane
