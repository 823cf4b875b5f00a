// The settings dialog (dialog 122) and the validation that guards every command that uses the settings.
#pragma once

#include "host/sdk/window.h"

namespace skelvane {

// Checks the project folder (creating its subfolders) and then the groups of settings in order; shows the
// first failure over parent (null: the host's main window) and returns false.
bool ValidateSettings(WindowHandle parent = nullptr);

// Runs the modal settings dialog over the host's main window: OK reads every control, validates and saves
// the settings; Cancel keeps what was read so far.
void ShowSettingsDialog();

// The panels' settings button: ShowSettingsDialog, true when it was left with OK.
bool EditSettings();

}  // namespace skelvane
