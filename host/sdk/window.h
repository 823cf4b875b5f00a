// The window system: dialogs from templates, controls, message boxes, file and folder dialogs,
// cursors and window enumeration. Every wait for a person is answered by the host's operator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resources.h"

struct Window;
using WindowHandle = Window*;

enum WindowMessage : unsigned {
  WM_INITDIALOG = 0x0110,
  WM_COMMAND = 0x0111,
  WM_CLOSE = 0x0010,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
};
constexpr uintptr_t MK_LBUTTON = 0x0001;

// Notifications in the high word of WM_COMMAND's wParam.
constexpr unsigned BN_CLICKED = 0x0000;
constexpr unsigned EN_CHANGE = 0x0300;

// Dialog procedure: returns nonzero when it handled the message. For WM_COMMAND, wParam's low word is
// the control id and its high word the notification (BN_CLICKED for a click, EN_CHANGE when the person
// typed into an edit); lParam is the control's handle. For WM_INITDIALOG, lParam is the value given to
// DialogBoxParam.
using DialogProc = intptr_t (*)(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t lParam);

// Standard dialog results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Modal dialog from the module's template; returns the result given to EndDialog, or -1 when there is
// no such template.
intptr_t DialogBoxParam(ModuleHandle module, int templateId, WindowHandle owner, DialogProc proc, intptr_t param);
void EndDialog(WindowHandle dialog, intptr_t result);

// Any value a dialog procedure wants to keep with its window.
void SetWindowUserData(WindowHandle window, intptr_t value);
intptr_t GetWindowUserData(WindowHandle window);

WindowHandle GetDlgItem(WindowHandle dialog, int id);
int GetDlgCtrlID(WindowHandle control);
void SetDlgItemText(WindowHandle dialog, int id, const char* text);
// Copies at most maxCount - 1 characters and a terminator; returns the characters copied.
int GetDlgItemText(WindowHandle dialog, int id, char* buffer, int maxCount);
void CheckDlgButton(WindowHandle dialog, int id, int checked);
int IsDlgButtonChecked(WindowHandle dialog, int id);
// Checks one radio button of the group first..last and clears the others.
void CheckRadioButton(WindowHandle dialog, int first, int last, int checkId);
void EnableWindow(WindowHandle window, bool enable);
bool IsWindowEnabled(WindowHandle window);
void SetEditReadOnly(WindowHandle edit, bool readOnly);
bool IsEditReadOnly(WindowHandle edit);

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
bool GetWindowRect(WindowHandle window, Rect* rect);
void MoveWindow(WindowHandle window, int x, int y, int width, int height);
int GetScreenWidth();
int GetScreenHeight();
void SetForegroundWindow(WindowHandle window);

// Message boxes.
enum MessageBoxType : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_RETRYCANCEL = 0x5,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_BUTTONMASK = 0x0f,
  MB_ICONMASK = 0xf0,
};
int MessageBox(WindowHandle owner, const char* text, const char* caption, unsigned type);

// File dialogs: filters are (description, pattern) pairs.
struct FileDialogRequest {
  WindowHandle owner = nullptr;
  std::vector<std::pair<std::string, std::string>> filters;
  int filterIndex = 1;
  std::string title;
  std::string initialFolder;
  std::string defaultExtension;  // added when the chosen name has none
  bool fileMustExist = false;
  bool promptOverwrite = false;
  bool keepCurrentFolder = true;
};
// True with the chosen full path; false when cancelled.
bool GetOpenFileName(const FileDialogRequest& request, std::string* path);
bool GetSaveFileName(const FileDialogRequest& request, std::string* path);
bool BrowseForFolder(WindowHandle owner, const char* title, std::string* path);

// Cursors.
struct Cursor;
using CursorHandle = Cursor*;
CursorHandle LoadCursor(ModuleHandle module, int id);
// Returns the cursor shown before.
CursorHandle SetCursor(CursorHandle cursor);

// Window enumeration and messages; safe from any thread.
std::vector<WindowHandle> EnumTopLevelWindows();
std::vector<WindowHandle> EnumChildWindows(WindowHandle parent);
// At most maxCount - 1 characters.
int GetWindowText(WindowHandle window, char* buffer, int maxCount);
// A window's title, or a control's text.
void SetWindowText(WindowHandle window, const char* text);
void PostMessage(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam);

// Pauses the calling thread for about that long; the host may shorten the pause (tests, impatient operators).
void Sleep(unsigned milliseconds);

// The host's custom controls and the system's common controls; nothing to prepare here.
void InitCustomControls(ModuleHandle module);
void InitCommonControls();
