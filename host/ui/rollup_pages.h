// The rollup pages open in the command panel: parameter maps of the objects being created or modified,
// and the pages of the open utility. The person operates them by control id.
#pragma once

#include <string>
#include <vector>

#include "host/sdk/window.h"
#include "host/ui/dialog_actions.h"

namespace host {

// Pages in the order they were opened.
void AddRollupPageWindow(WindowHandle page);
void RemoveRollupPageWindow(WindowHandle page);
const std::vector<WindowHandle>& OpenRollupPages();
// The page most recently opened that has the control, or null.
WindowHandle RollupPageWithControl(int control);
// Plays the action on the page that has its control; false with the reason when nothing took it.
bool OperateRollup(const DialogAction& action, std::string* whyRefused = nullptr);
// Destroys every page (a fresh panel).
void ResetRollupPages();

}  // namespace host
