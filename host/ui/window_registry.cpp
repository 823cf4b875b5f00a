/*
 * Keeps every window's state in one mutex-guarded map from a numeric id to a record; a handle is
 * that id cast to a pointer, looked up and never dereferenced. Creation goes through Insert, which
 * links the id into its parent's child list or the top-level list, and destruction through
 * EraseTree. The mutex is not recursive: Find, Insert and EraseTree expect it held, while the
 * public functions take it once and release it before running a procedure or waking waiters.
 */
#include "host/ui/window_registry.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <type_traits>
#include <utility>

#include "host/ui/message_queue.h"

namespace host {
namespace {

// Top-level windows and controls share this record; isControl tells them apart.
struct WindowRecord {
  uint64_t parent = 0;
  // The id of a window that was live at creation, or 0. Unlike parent, it puts nothing in the
  // owner's children, so destroying the owner leaves this window standing.
  uint64_t owner = 0;
  std::vector<uint64_t> children;
  std::string text;
  bool enabled = true;
  intptr_t userData = 0;
  Rect rect;
  int templateId = 0;
  WindowProcedure procedure;
  // Set once by EndDialog. The record stays until the window is destroyed, so the result can still
  // be read after the end.
  bool ended = false;
  intptr_t result = 0;

  bool isControl = false;
  int controlId = 0;
  ControlKind kind = ControlKind::Static;
  bool checked = false;
  bool readOnly = false;
  bool isDefault = false;
  int bitmap = 0;
  bool buttonHeld = false;
};

// Handles are numbers that are never reused, so a handle kept by another thread after its window was
// destroyed can never reach a newer window that happens to sit at the same address.
struct Registry {
  std::mutex mutex;
  // Every id in a children list must be a key here, since walks over children look it up with
  // at(), which throws on a missing key.
  std::map<uint64_t, WindowRecord> windows;
  std::vector<uint64_t> topLevel;
  // Starts at 1 because 0 stands for no window and casts to a null handle.
  uint64_t nextId = 1;
  uint64_t mainWindow = 0;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

uint64_t IdOf(WindowHandle window) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(window)); }
WindowHandle HandleOf(uint64_t id) { return reinterpret_cast<WindowHandle>(static_cast<uintptr_t>(id)); }

// Callers hold the lock.
WindowRecord* Find(WindowHandle window) {
  auto& windows = TheRegistry().windows;
  auto it = windows.find(IdOf(window));
  return it == windows.end() ? nullptr : &it->second;
}

// 0 (never a window's number) for none.
uint64_t FindControlId(WindowHandle dialog, int id) {
  WindowRecord* parent = Find(dialog);
  if (!parent) return 0;
  for (uint64_t child : parent->children) {
    const WindowRecord& control = TheRegistry().windows.at(child);
    // With duplicate ids the control added first wins.
    if (control.isControl && control.controlId == id) return child;
  }
  return 0;
}

WindowRecord* FindControl(WindowHandle dialog, int id) {
  const uint64_t control = FindControlId(dialog, id);
  return control ? &TheRegistry().windows.at(control) : nullptr;
}

// These take the lock themselves. A field of the window's record, or fallback when there is no such window.
template <class T>
T RecordField(WindowHandle window, T WindowRecord::*field, std::type_identity_t<T> fallback) {
  // T is deduced from the field alone, so a plain 0 can be the fallback for an intptr_t field. The
  // value is copied out before the lock is released.
  std::lock_guard lock(TheRegistry().mutex);
  WindowRecord* record = Find(window);
  return record ? record->*field : fallback;
}

// False when there is no such window.
template <class T>
bool SetRecordField(WindowHandle window, T WindowRecord::*field, std::type_identity_t<T> value) {
  std::lock_guard lock(TheRegistry().mutex);
  WindowRecord* record = Find(window);
  if (!record) return false;
  record->*field = std::move(value);
  return true;
}

// The lock must be held, and record.parent must be 0 or a live id because at() throws for an
// unknown one. Appending keeps both lists in creation order, which the listing functions pass on.
uint64_t Insert(WindowRecord record) {
  Registry& registry = TheRegistry();
  uint64_t id = registry.nextId++;
  uint64_t parent = record.parent;
  registry.windows.emplace(id, std::move(record));
  if (parent)
    registry.windows.at(parent).children.push_back(id);
  else
    registry.topLevel.push_back(id);
  return id;
}

WindowRecord ControlRecord(uint64_t parent, const ControlTemplate& control) {
  WindowRecord child;
  child.parent = parent;
  child.isControl = true;
  child.controlId = control.id;
  child.kind = control.kind;
  child.text = control.text;
  child.readOnly = control.readOnly;
  child.enabled = !control.disabled;
  child.isDefault = control.isDefault;
  child.bitmap = control.bitmap;
  return child;
}

// Removes children before their parent and clears mainWindow when that window goes, so that
// MainWindow can make another. It leaves the parent's child list alone: DestroyWindow unlinks the
// root beforehand, and deeper lists vanish with their records.
void EraseTree(uint64_t id) {
  Registry& registry = TheRegistry();
  auto it = registry.windows.find(id);
  if (it == registry.windows.end()) return;
  std::vector<uint64_t> children = it->second.children;
  for (uint64_t child : children) EraseTree(child);
  registry.windows.erase(id);
  std::erase(registry.topLevel, id);
  if (registry.mainWindow == id) registry.mainWindow = 0;
}

// Ends the buffer with a zero byte whenever it has room for one, and returns the characters copied
// without it: "Dialog" with maxCount 5 gives "Dial" and 4.
int CopyText(const std::string& text, char* buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  size_t count = std::min(text.size(), static_cast<size_t>(maxCount - 1));
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

ControlInfo Describe(uint64_t id, const WindowRecord& r) {
  return {HandleOf(id), r.controlId, r.kind, r.text, r.checked, r.enabled, r.readOnly, r.isDefault, r.bitmap};
}

}  // namespace

WindowHandle CreateTopLevelWindow(const std::string& title, const Rect& rect, WindowHandle owner) {
  std::lock_guard lock(TheRegistry().mutex);
  WindowRecord record;
  record.text = title;
  record.rect = rect;
  record.owner = Find(owner) ? IdOf(owner) : 0;
  return HandleOf(Insert(std::move(record)));
}

// The whole template goes in under one lock, so no other thread can list a dialog with half its
// controls. Sizes multiply before they divide and drop the fraction: 101 x 10 dialog units become
// 606 / 4 = 151 by 130 / 8 = 16 pixels.
WindowHandle CreateTemplateWindow(const DialogTemplate& dialog, WindowHandle owner) {
  std::lock_guard lock(TheRegistry().mutex);
  WindowRecord record;
  record.text = dialog.caption;
  record.templateId = dialog.id;
  Rect at;
  if (WindowRecord* ownerRecord = Find(owner)) {
    record.owner = IdOf(owner);
    at = ownerRecord->rect;
  }
  // Dialog units of the system font: a quarter of its mean width, an eighth of its height (6 x 13).
  record.rect = {at.left, at.top, at.left + dialog.width * 6 / 4, at.top + dialog.height * 13 / 8};
  // The dialog goes in first because Insert needs the parent present to link each control.
  uint64_t id = Insert(std::move(record));
  for (const ControlTemplate& control : dialog.controls) Insert(ControlRecord(id, control));
  return HandleOf(id);
}

WindowHandle AddControl(WindowHandle parent, const ControlTemplate& control) {
  std::lock_guard lock(TheRegistry().mutex);
  if (!Find(parent)) return nullptr;
  return HandleOf(Insert(ControlRecord(IdOf(parent), control)));
}

void DestroyWindow(WindowHandle window) {
  std::lock_guard lock(TheRegistry().mutex);
  WindowRecord* record = Find(window);
  if (!record) return;
  // Without this, a later walk of the parent's children would ask at() for a window that is gone.
  if (record->parent) std::erase(TheRegistry().windows.at(record->parent).children, IdOf(window));
  EraseTree(IdOf(window));
}

bool IsWindow(WindowHandle window) {
  std::lock_guard lock(TheRegistry().mutex);
  return Find(window) != nullptr;
}

WindowHandle GetParentWindow(WindowHandle window) {
  std::lock_guard lock(TheRegistry().mutex);
  WindowRecord* record = Find(window);
  return record ? HandleOf(record->parent) : nullptr;
}

int DialogTemplateId(WindowHandle window) { return RecordField(window, &WindowRecord::templateId, 0); }

void SetWindowProcedure(WindowHandle window, WindowProcedure procedure) {
  SetRecordField(window, &WindowRecord::procedure, std::move(procedure));
}

// The procedure is copied under the lock and run after it. It may call back into this registry,
// which would deadlock on a held mutex, and the copy keeps the callable alive even if the
// procedure destroys its own window.
intptr_t SendWindowMessage(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  WindowProcedure procedure;
  {
    std::lock_guard lock(TheRegistry().mutex);
    WindowRecord* record = Find(window);
    if (!record || !record->procedure) return 0;
    procedure = record->procedure;
  }
  return procedure(window, message, wParam, lParam);
}

std::optional<ControlInfo> DescribeControl(WindowHandle control) {
  std::lock_guard lock(TheRegistry().mutex);
  WindowRecord* record = Find(control);
  if (!record || !record->isControl) return std::nullopt;
  return Describe(IdOf(control), *record);
}

// The result is a snapshot by value, so it stays readable, though possibly out of date, once the
// lock is released.
std::vector<ControlInfo> ListControls(WindowHandle dialog) {
  std::lock_guard lock(TheRegistry().mutex);
  std::vector<ControlInfo> controls;
  if (WindowRecord* record = Find(dialog)) {
    for (uint64_t child : record->children) {
      const WindowRecord& control = TheRegistry().windows.at(child);
      if (control.isControl) controls.push_back(Describe(child, control));
    }
  }
  return controls;
}

void SetControlChecked(WindowHandle control, bool checked) { SetRecordField(control, &WindowRecord::checked, checked); }

bool SetButtonHeld(WindowHandle control, bool held) { return SetRecordField(control, &WindowRecord::buttonHeld, held); }

bool IsButtonHeld(WindowHandle control) { return RecordField(control, &WindowRecord::buttonHeld, false); }

bool HasEnded(WindowHandle window, intptr_t* result) {
  std::lock_guard lock(TheRegistry().mutex);
  WindowRecord* record = Find(window);
  if (!record || !record->ended) return false;
  if (result) *result = record->result;
  return true;
}

WindowHandle MainWindow() {
  std::lock_guard lock(TheRegistry().mutex);
  Registry& registry = TheRegistry();
  // mainWindow is 0 at first, after ResetWindows and after the main window was destroyed. The
  // check and the insert share one lock, so two threads cannot each make one.
  if (!registry.mainWindow) {
    WindowRecord record;
    record.text = "Skelvane";
    record.rect = {0, 0, kScreenWidth, kScreenHeight};
    registry.mainWindow = Insert(std::move(record));
  }
  return HandleOf(registry.mainWindow);
}

// nextId keeps counting, so a handle from before the reset finds nothing instead of a new window.
void ResetWindows() {
  std::lock_guard lock(TheRegistry().mutex);
  Registry& registry = TheRegistry();
  registry.windows.clear();
  registry.topLevel.clear();
  registry.mainWindow = 0;
}

}  // namespace host

using host::Find;
using host::RecordField;
using host::SetRecordField;
using host::TheRegistry;
using host::WindowRecord;

void EndDialog(WindowHandle dialog, intptr_t result) {
  {
    std::lock_guard lock(TheRegistry().mutex);
    host::WindowRecord* record = Find(dialog);
    // The first call decides: a later one leaves the stored result as it was and wakes nobody.
    if (!record || record->ended) return;
    record->ended = true;
    record->result = result;
  }
  // A modal loop may be waiting for other threads; let it see the end at once.
  host::WakeMessageWaiters();
}

void SetWindowUserData(WindowHandle window, intptr_t value) { SetRecordField(window, &WindowRecord::userData, value); }

intptr_t GetWindowUserData(WindowHandle window) { return RecordField(window, &WindowRecord::userData, 0); }

WindowHandle GetDlgItem(WindowHandle dialog, int id) {
  std::lock_guard lock(TheRegistry().mutex);
  return host::HandleOf(host::FindControlId(dialog, id));
}

int GetDlgCtrlID(WindowHandle control) {
  std::lock_guard lock(TheRegistry().mutex);
  auto* record = Find(control);
  return record && record->isControl ? record->controlId : 0;
}

void SetDlgItemText(WindowHandle dialog, int id, const char* text) {
  std::lock_guard lock(TheRegistry().mutex);
  // Null text is stored as empty, since a std::string cannot be assigned from a null pointer.
  if (auto* control = host::FindControl(dialog, id)) control->text = text ? text : "";
}

int GetDlgItemText(WindowHandle dialog, int id, char* buffer, int maxCount) {
  std::lock_guard lock(TheRegistry().mutex);
  auto* control = host::FindControl(dialog, id);
  // An empty text is still copied, so the caller's buffer is terminated even without a control.
  if (!control) return host::CopyText("", buffer, maxCount);
  return host::CopyText(control->text, buffer, maxCount);
}

void CheckDlgButton(WindowHandle dialog, int id, int checked) {
  std::lock_guard lock(TheRegistry().mutex);
  if (auto* control = host::FindControl(dialog, id)) control->checked = checked != 0;
}

int IsDlgButtonChecked(WindowHandle dialog, int id) {
  std::lock_guard lock(TheRegistry().mutex);
  auto* control = host::FindControl(dialog, id);
  return control && control->checked ? 1 : 0;
}

// One pass both sets and clears: with first 10, last 12 and checkId 11, controls 10 and 12 end
// unchecked and 11 checked. A checkId outside the range clears the whole group, and controls
// outside the range are untouched.
void CheckRadioButton(WindowHandle dialog, int first, int last, int checkId) {
  std::lock_guard lock(TheRegistry().mutex);
  auto* parent = Find(dialog);
  if (!parent) return;
  for (uint64_t child : parent->children) {
    auto& control = TheRegistry().windows.at(child);
    if (control.isControl && control.controlId >= first && control.controlId <= last)
      control.checked = control.controlId == checkId;
  }
}

void EnableWindow(WindowHandle window, bool enable) { SetRecordField(window, &WindowRecord::enabled, enable); }

// A destroyed window reads as disabled, although a new record starts enabled.
bool IsWindowEnabled(WindowHandle window) { return RecordField(window, &WindowRecord::enabled, false); }

void SetEditReadOnly(WindowHandle edit, bool readOnly) { SetRecordField(edit, &WindowRecord::readOnly, readOnly); }

bool IsEditReadOnly(WindowHandle edit) { return RecordField(edit, &WindowRecord::readOnly, false); }

bool GetWindowRect(WindowHandle window, Rect* rect) {
  std::lock_guard lock(TheRegistry().mutex);
  auto* record = Find(window);
  if (!record || !rect) return false;
  *rect = record->rect;
  return true;
}

void MoveWindow(WindowHandle window, int x, int y, int width, int height) {
  std::lock_guard lock(TheRegistry().mutex);
  // Rectangles are stored as edges, so right and bottom come from the size; a negative width
  // counts as 0 and makes right equal to left.
  if (auto* record = Find(window)) record->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
}

int GetScreenWidth() { return host::kScreenWidth; }
int GetScreenHeight() { return host::kScreenHeight; }

void SetForegroundWindow(WindowHandle) {}

// Gives handles in creation order, owned dialogs and the main window included. A window may be
// destroyed before the caller uses its handle; the other functions then treat it as no such
// window.
std::vector<WindowHandle> EnumTopLevelWindows() {
  std::lock_guard lock(TheRegistry().mutex);
  std::vector<WindowHandle> windows;
  for (uint64_t id : TheRegistry().topLevel) windows.push_back(host::HandleOf(id));
  return windows;
}

// Direct children only; grandchildren need another call with the child's handle.
std::vector<WindowHandle> EnumChildWindows(WindowHandle parent) {
  std::lock_guard lock(TheRegistry().mutex);
  std::vector<WindowHandle> windows;
  if (auto* record = Find(parent))
    for (uint64_t id : record->children) windows.push_back(host::HandleOf(id));
  return windows;
}

int GetWindowText(WindowHandle window, char* buffer, int maxCount) {
  std::lock_guard lock(TheRegistry().mutex);
  auto* record = Find(window);
  return host::CopyText(record ? record->text : std::string(), buffer, maxCount);
}

void SetWindowText(WindowHandle window, const char* text) {
  std::lock_guard lock(TheRegistry().mutex);
  if (auto* record = Find(window)) record->text = text ? text : "";
}

void InitCustomControls(ModuleHandle) {}
void InitCommonControls() {}
