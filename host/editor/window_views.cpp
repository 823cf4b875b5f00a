/*
 * Turns live windows, dialog templates and pending questions into JSON, and the page's JSON
 * replies back into typed answers. On the way out WindowView is the shared core: RollupsView lists
 * its results and DialogQuestion extends one. Each question carries a "kind" that tells the page
 * what is asked. On the way in, the answer functions rest on ReadInt, ReadString and ReadBool,
 * which check shape and type before they write. Nothing is kept between calls, so a view shows the
 * state at the moment it was made.
 */
#include "host/editor/window_views.h"

#include "host/ui/message_box.h"
#include "host/ui/param_map.h"
#include "host/ui/rollup_pages.h"
#include "host/ui/transcript_format.h"
#include "host/ui/window_registry.h"

namespace host::editor {
namespace {

// The handle's own bits as a number, since JSON has no pointers.
uint64_t HandleNumber(WindowHandle window) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(window)); }

// The buffer starts zeroed, so a window that yields no text gives an empty string.
std::string WindowTitle(WindowHandle window) {
  char title[512] = {};
  GetWindowText(window, title, sizeof title);
  return title;
}

Json Buttons(const std::vector<int>& ids) {
  Json buttons = Json::array();
  for (int id : ids) buttons.push_back({{"id", id}, {"name", ButtonName(id)}});
  return buttons;
}

}  // namespace

// The switch has no default, so that a compiler can warn of a new kind left out. A value outside
// the enum ends at the last return and counts as "static".
const char* ControlKindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Static:
      return "static";
    case ControlKind::Edit:
      return "edit";
    case ControlKind::Button:
      return "button";
    case ControlKind::PictureButton:
      return "picture";
    case ControlKind::CheckBox:
      return "check";
    case ControlKind::RadioButton:
      return "radio";
    case ControlKind::Spinner:
      return "spinner";
    case ControlKind::Group:
      return "group";
  }
  return "static";
}

// JSON keys are strings, so dialog 101 is found under "101". A module without dialogs gives {} and
// not null, because the object is made before the loop.
Json TemplatesView(const ResourceTable& resources) {
  Json all = Json::object();
  for (const auto& [id, dialog] : resources.dialogs) {
    Json controls = Json::array();
    for (const ControlTemplate& c : dialog.controls)
      controls.push_back({{"id", c.id},
                          {"kind", ControlKindName(c.kind)},
                          {"text", c.text},
                          {"readOnly", c.readOnly},
                          {"disabled", c.disabled},
                          {"default", c.isDefault},
                          {"bitmap", c.bitmap}});
    all[std::to_string(id)] = {
        {"caption", dialog.caption}, {"width", dialog.width}, {"height", dialog.height}, {"controls", controls}};
  }
  return all;
}

Json WindowView(WindowHandle window) {
  Json controls = Json::array();
  for (const ControlInfo& c : ListControls(window)) {
    Json control = {
        {"id", c.id},           {"kind", ControlKindName(c.kind)}, {"text", c.text},        {"checked", c.checked},
        {"enabled", c.enabled}, {"readOnly", c.readOnly},          {"default", c.isDefault}};
    if (c.kind == ControlKind::PictureButton) control["bitmap"] = c.bitmap;
    // The range is looked up by the control's own id, for edits as well as spinners. A control
    // that has none gets no "spinner" key, so a plain edit is told from a numeric one by its
    // absence.
    if (c.kind == ControlKind::Spinner || c.kind == ControlKind::Edit) {
      if (std::optional<SpinnerRange> range = SpinnerRangeOf(window, c.id))
        control["spinner"] = {{"edit", range->editId},
                              {"min", range->minimum},
                              {"max", range->maximum},
                              {"step", range->step},
                              {"integer", range->integer}};
    }
    controls.push_back(std::move(control));
  }
  // Only the size is sent: edges at 100 and 340 give a width of 240, and where the window stands
  // is left out.
  Rect rect;
  GetWindowRect(window, &rect);
  return {{"window", HandleNumber(window)},  {"dialogId", DialogTemplateId(window)}, {"title", WindowTitle(window)},
          {"width", rect.right - rect.left}, {"height", rect.bottom - rect.top},     {"controls", std::move(controls)}};
}

Json RollupsView() {
  Json pages = Json::array();
  // A listed page whose window is gone is passed over, so WindowView is asked only about windows
  // that exist.
  for (WindowHandle page : OpenRollupPages())
    if (IsWindow(page)) pages.push_back(WindowView(page));
  return pages;
}

// The icon and the buttons both come from box.type, so the two cannot disagree.
Json MessageQuestion(const MessageBoxRequest& box) {
  return {{"kind", "message"},
          {"caption", box.caption},
          {"text", box.text},
          {"icon", IconName(box.type)},
          {"buttons", Buttons(MessageBoxButtons(box.type))}};
}

// Starts from the live window and then overwrites its dialogId with the one the dialog view holds.
// The window's "title" stays beside the "caption".
Json DialogQuestion(const DialogView& dialog) {
  Json question = WindowView(dialog.window);
  question["kind"] = "dialog";
  question["dialogId"] = dialog.dialogId;
  question["caption"] = dialog.caption;
  return question;
}

// The filters keep their order, since filterIndex counts in that same list.
Json FileQuestion(const FileChoice& choice) {
  const FileDialogRequest& r = choice.request;
  Json filters = Json::array();
  for (const auto& [description, pattern] : r.filters) filters.push_back({{"name", description}, {"pattern", pattern}});
  return {{"kind", "file"},
          {"save", choice.save},
          {"title", r.title},
          {"filters", filters},
          {"filterIndex", r.filterIndex},
          {"folder", r.initialFolder},
          {"defaultExtension", r.defaultExtension},
          {"mustExist", r.fileMustExist}};
}

Json FolderQuestion(const FolderChoice& choice) { return {{"kind", "folder"}, {"title", choice.title}}; }

Json PickQuestion(const PickRequest& request) { return {{"kind", "pick"}, {"prompt", request.prompt}}; }

Json ByNameQuestion(const ByNameRequest& request) {
  return {{"kind", "byname"},
          {"title", request.title},
          {"button", request.buttonText},
          {"names", request.names},
          {"single", request.singleSelection},
          {"highlighted", request.highlighted}};
}

Json DragQuestion(const DragRequest& request) { return {{"kind", "drag"}, {"prompt", request.prompt}}; }

// On false *out keeps its value, as in ReadString and ReadBool; callers rely on this for defaults.
// A number written as 3.0 is a float in JSON terms and is refused.
bool ReadInt(const Json& object, const char* key, int* out) {
  if (!object.is_object()) return false;
  auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return false;
  // Read as 64 bits first, so that 4294967297 is refused here and not cut down to 1 by the cast.
  const int64_t value = it->get<int64_t>();
  if (value < INT32_MIN || value > INT32_MAX) return false;
  *out = static_cast<int>(value);
  return true;
}

bool ReadString(const Json& object, const char* key, std::string* out) {
  if (!object.is_object()) return false;
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return false;
  *out = it->get<std::string>();
  return true;
}

bool ReadBool(const Json& object, const char* key, bool* out) {
  if (!object.is_object()) return false;
  auto it = object.find(key);
  if (it == object.end() || !it->is_boolean()) return false;
  *out = it->get<bool>();
  return true;
}

// Checks the shape alone: any int passes, as the box's buttons are not known here.
std::optional<int> MessageAnswerOf(const Json& answer) {
  int button = 0;
  if (!ReadInt(answer, "button", &button)) return std::nullopt;
  return button;
}

// Tests "kind" first, then reads just the fields that kind needs. {"kind": "press", "control": 7}
// becomes PressAction(7); "set" without "text" gives false and leaves *out as it was.
bool ReadDialogAction(const Json& action, DialogAction* out) {
  std::string kind;
  if (!ReadString(action, "kind", &kind)) return false;
  // Handled before "control" is read, because closing concerns the whole dialog and names no
  // control.
  if (kind == "close") {
    *out = CloseAction();
    return true;
  }
  int control = 0;
  if (!ReadInt(action, "control", &control)) return false;
  if (kind == "press") {
    *out = PressAction(control);
    return true;
  }
  if (kind == "set") {
    std::string text;
    if (!ReadString(action, "text", &text)) return false;
    *out = SetTextAction(control, std::move(text));
    return true;
  }
  if (kind == "check") {
    bool checked = false;
    if (!ReadBool(action, "checked", &checked)) return false;
    *out = CheckAction(control, checked);
    return true;
  }
  return false;
}

// An empty path counts as cancel. One with a zero character inside is refused, because a C string
// call would stop there and use only the part before it.
std::optional<std::string> PathAnswerOf(const Json& answer) {
  std::string path;
  if (!ReadString(answer, "path", &path) || path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}

// A node name clears rightClick, which also shuts out the coordinates below, so "node" wins when
// an answer holds both. With neither a name nor a full point, the default PickAnswer is returned.
PickAnswer PickAnswerOf(const Json& answer) {
  PickAnswer pick;
  if (ReadString(answer, "node", &pick.node)) pick.rightClick = false;
  // A click at a point of the view: the host's viewport finds the node there.
  int x = 0, y = 0;
  if (pick.rightClick && ReadInt(answer, "x", &x) && ReadInt(answer, "y", &y)) pick = PickAnswer::At({x, y});
  return pick;
}

// Unlike a path, an empty name is passed on as an answer; only a missing or non-string "name"
// gives nothing.
std::optional<std::string> NameAnswerOf(const Json& answer) {
  std::string name;
  if (!ReadString(answer, "name", &name)) return std::nullopt;
  return name;
}

// All four coordinates are needed. A partly filled drag is dropped with the local variable.
std::optional<DragAnswer> DragAnswerOf(const Json& answer) {
  DragAnswer drag;
  if (!ReadInt(answer, "x0", &drag.x0) || !ReadInt(answer, "y0", &drag.y0) || !ReadInt(answer, "x1", &drag.x1) ||
      !ReadInt(answer, "y1", &drag.y1))
    return std::nullopt;
  // The result is ignored on purpose: without a valid "shift" the drag keeps its default.
  ReadBool(answer, "shift", &drag.shift);
  return drag;
}

}  // namespace host::editor
