// The window system as the page draws it: dialog templates, the live controls of an open window (a
// dialog or a rollup page), message boxes, file and folder choices, picks. Only what the window system
// holds is shown, so the page draws no control the template lacks.
#pragma once

#include <string>
#include <vector>

#include "host/editor/page_bridge.h"
#include "host/sdk/resources.h"
#include "host/sdk/window.h"
#include "host/ui/operator.h"

namespace host::editor {

// "static", "edit", "button", "picture", "check", "radio", "spinner", "group".
const char* ControlKindName(ControlKind kind);

// Every dialog template of the module, by number: caption, size, and each control's id, kind and text.
Json TemplatesView(const ResourceTable& resources);

// An open window as it stands: its handle (a number the page sends back), template number, title, size and
// controls in template order with their texts and states; a spinner of a parameter map names its edit and
// range.
Json WindowView(WindowHandle window);
// The rollup pages open in the command panel, in order.
Json RollupsView();

// The questions the page answers.
Json MessageQuestion(const MessageBoxRequest& box);
Json DialogQuestion(const DialogView& dialog);
Json FileQuestion(const FileChoice& choice);
Json FolderQuestion(const FolderChoice& choice);
Json PickQuestion(const PickRequest& request);
Json ByNameQuestion(const ByNameRequest& request);
Json DragQuestion(const DragRequest& request);

// The page's answers, read as outside input: a wrong shape gives nothing (the asker's "changes nothing").
std::optional<int> MessageAnswerOf(const Json& answer);
// A path, or nothing for cancel.
std::optional<std::string> PathAnswerOf(const Json& answer);
PickAnswer PickAnswerOf(const Json& answer);
std::optional<std::string> NameAnswerOf(const Json& answer);
std::optional<DragAnswer> DragAnswerOf(const Json& answer);

// A dialog action of the page: {"kind": "set"|"check"|"press"|"close", "control", "text", "checked"};
// false for anything else.
bool ReadDialogAction(const Json& action, DialogAction* out);

// Small readers of outside JSON that never throw.
bool ReadInt(const Json& object, const char* key, int* out);
bool ReadString(const Json& object, const char* key, std::string* out);
bool ReadBool(const Json& object, const char* key, bool* out);

}  // namespace host::editor
