#include "plugin/production/render_button_presser.h"

#include <system_error>
#include <thread>
#include <utility>

#include "host/sdk/window.h"

namespace skelvane {

namespace {

// Titles are read up to 120 characters.
constexpr int kTitleSize = 121;

bool HasTitle(WindowHandle window, const std::string& title) {
  char text[kTitleSize] = {};
  GetWindowText(window, text, kTitleSize);
  return title == text;
}

void PressRenderButton(const std::string& dialogTitle, const std::string& buttonTitle, const StopFlag& stop) {
  WindowHandle dialog = nullptr;
  while (dialog == nullptr) {
    if (stop->load()) return;
    for (WindowHandle window : EnumTopLevelWindows()) {
      if (HasTitle(window, dialogTitle)) {
        dialog = window;
        break;
      }
    }
    // The dialog opens at once; between looks the UI thread gets the processor.
    if (dialog == nullptr) std::this_thread::yield();
  }
  for (WindowHandle child : EnumChildWindows(dialog)) {
    if (HasTitle(child, buttonTitle)) {
      PostMessage(child, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      PostMessage(child, WM_LBUTTONUP, 0, 0);
      return;
    }
  }
}

}  // namespace

bool StartRenderButtonPresser(std::string dialogTitle, std::string buttonTitle, StopFlag stop) {
  // std::thread reports a thread it cannot start only by throwing; the failure is the caller's message.
  try {
    std::thread(PressRenderButton, std::move(dialogTitle), std::move(buttonTitle), std::move(stop)).detach();
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

}  // namespace skelvane
