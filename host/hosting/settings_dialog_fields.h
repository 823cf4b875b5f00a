// The fields of the plug-in's settings dialog (number 122) by the names `dump settings` gives them, and
// the controls an author types or ticks to change them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/ui/dialog_actions.h"

namespace host::app {

constexpr int kSettingsDialog = 122;
constexpr int kSettingsFolderButton = 1164;

// What a person does in the dialog to give the field that value: type it, tick or clear a box, choose a
// radio button. Nothing, with the reason, for a field the dialog does not show or a value it cannot take.
std::optional<DialogAction> SettingsDialogAction(const std::string& field, const std::string& value, std::string* why);

// The names of the fields the dialog shows, in its order.
std::vector<std::string> SettingsDialogFieldNames();

}  // namespace host::app
