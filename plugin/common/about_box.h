// The plug-in's About box (dialog 109), opened from every rollup and panel page.
#pragma once

#include "host/sdk/window.h"
#include "plugin/resources/control_ids.h"

namespace skelvane {

constexpr int kAboutVersionText = about_controls::kVersionText;

// Modal, owned by the owner window, centred on the screen; closed by Close, Escape or the close command.
void ShowAboutBox(WindowHandle owner);

}  // namespace skelvane
