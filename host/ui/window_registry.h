// The window registry behind the window system: top-level windows, their controls, titles, states,
// procedures. Every function here takes the registry's lock only briefly and never calls a window
// procedure while holding it, so any thread may enumerate and read while the UI thread works.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/sdk/window.h"

namespace host {

// A dialog procedure that may carry state of its own (host code binds lambdas).
using WindowProcedure = std::function<intptr_t(WindowHandle, unsigned, uintptr_t, intptr_t)>;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

struct ControlInfo {
  WindowHandle handle = nullptr;
  int id = 0;
  ControlKind kind = ControlKind::Static;
  std::string text;
  bool checked = false;
  bool enabled = true;
  bool readOnly = false;
  bool isDefault = false;
  int bitmap = 0;
};

WindowHandle CreateTopLevelWindow(const std::string& title, const Rect& rect, WindowHandle owner = nullptr);
// A dialog window with one child per control of the template, at the owner's top-left corner and as
// large as the template's dialog units make it. No procedure yet, no initialisation sent.
WindowHandle CreateTemplateWindow(const DialogTemplate& dialog, WindowHandle owner);
WindowHandle AddControl(WindowHandle parent, const ControlTemplate& control);
// Destroys the window and its children; messages still queued for them are dropped.
void DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);
WindowHandle GetParentWindow(WindowHandle window);
// The template number a dialog window was made from; 0 for other windows.
int DialogTemplateId(WindowHandle window);

void SetWindowProcedure(WindowHandle window, WindowProcedure procedure);
// Calls the window's procedure on this thread; 0 when it has none or is gone.
intptr_t SendWindowMessage(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam);

std::optional<ControlInfo> DescribeControl(WindowHandle control);
// The dialog's controls in template order.
std::vector<ControlInfo> ListControls(WindowHandle dialog);
void SetControlChecked(WindowHandle control, bool checked);
// Remembers a left button held down over the control; false when it is gone.
bool SetButtonHeld(WindowHandle control, bool held);
bool IsButtonHeld(WindowHandle control);

// Whether EndDialog was called for the window, and with what.
bool HasEnded(WindowHandle window, intptr_t* result);

// The host's main window, made on first use; owner of every box and dialog.
WindowHandle MainWindow();
// Destroys every window (tests start from an empty desktop).
void ResetWindows();

}  // namespace host
