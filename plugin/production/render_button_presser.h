// The worker that presses the host's Render button: while the UI thread sits in the host's modal render
// dialog, another thread finds that dialog by its title and clicks its button.
#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace skelvane {

// Set by the UI thread when the render dialog has closed; the worker gives up searching when it sees it.
// Each movie has a flag of its own, so that a late worker of one movie never sees the next one's cleared.
using StopFlag = std::shared_ptr<std::atomic<bool>>;

// Starts a detached thread that looks through the top-level windows until one is titled exactly
// dialogTitle (or stop is set), then sends a left click to its child titled exactly buttonTitle, if it
// has one. The titles are copied: the thread shares nothing with the caller but the flag. False when no
// thread could be started.
bool StartRenderButtonPresser(std::string dialogTitle, std::string buttonTitle, StopFlag stop);

}  // namespace skelvane
