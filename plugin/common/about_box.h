// The plug-in's About box (dialog 109), opened from every rollup and panel page.
#pragma once

#include "host/sdk/window.h"

namespace skelvane {

constexpr int kAboutVersionText = 1235;

// Modal, owned by the owner window, centred on the screen; closed by Close, Escape or the close command.
void ShowAboutBox(WindowHandle owner);

}  // namespace skelvane
