// Modal windows: dialogs from a module's templates (DialogBoxParam), the host's own windows with a
// title and buttons, and the loop that runs them until EndDialog. The loop delivers what other threads
// post and asks the Operator what the person does.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/sdk/window.h"
#include "host/ui/window_registry.h"

namespace host {

struct ModalButton {
  int id = 0;
  std::string text;
  bool isDefault = false;
};

// Called on the UI thread for every press of one of the window's buttons; ends the window with
// EndDialog when it should close.
using ModalPressHandler = std::function<void(WindowHandle window, int buttonId)>;

struct ModalOptions {
  // Shown to the Operator as the window's dialog number (queued answers and transcripts go by it);
  // 0 leaves the window out of both.
  int dialogId = 0;
  WindowHandle owner = nullptr;  // null: the main window
  // How long the person waits, after the window opens, before doing anything: time in which other
  // threads may press its buttons. The loop stops waiting as soon as the window ends.
  std::chrono::milliseconds waitForOtherThreads{0};
};

// A top-level window titled `title` whose children are the buttons, run modally. The close box ends it
// with IDCANCEL. Returns the value given to EndDialog.
intptr_t RunModalWindow(const std::string& title, const std::vector<ModalButton>& buttons, ModalPressHandler onPress,
                        const ModalOptions& options = {});

// A page made from the module's template that stays open (rollups, panels): it gets WM_INITDIALOG
// with `param` and is operated through ApplyDialogAction; null when there is no such template.
WindowHandle CreateDialogWindow(ModuleHandle module, int templateId, WindowHandle owner, WindowProcedure procedure,
                                intptr_t param);

// Delivers the oldest message posted from any thread; false when none was waiting.
bool DeliverOnePostedMessage();

}  // namespace host
