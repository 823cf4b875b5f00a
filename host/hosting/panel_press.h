// A button of one of the plug-in's utility panels pressed as the author would: the panel opened first
// when another one (or none) is showing.
#pragma once

#include <string>

#include "host/core/host_interface.h"
#include "host/ui/dialog_actions.h"

namespace host::app {

constexpr const char* kModelingPanelName = "Skelvane Modeling";
constexpr const char* kRenderingPanelName = "Skelvane Rendering";

// False, with the reason, when the host lists no such utility, it does not open, or the button refuses
// the press (then *refused is set). The command the button starts has ended when this returns.
bool PressPanelButton(Host& host, const std::string& panelName, int button, std::string* why, bool* refused = nullptr);
// Any control of the panel operated so (an edit set, a box ticked, a button pressed), the same way.
bool OperatePanel(Host& host, const std::string& panelName, const DialogAction& action, std::string* why,
                  bool* refused = nullptr);

}  // namespace host::app
