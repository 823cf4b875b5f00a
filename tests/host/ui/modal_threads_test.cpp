/*
 * Runs modal windows while other threads look them up and post mouse messages to them. A worker
 * finds a window by its title and posts to its buttons, and the thread inside RunModalWindow takes
 * those messages and calls the press handler, which ends the dialog. If no other thread acts
 * within waitForOtherThreads, the operator presses the default button. The last test creates and
 * destroys windows while several threads read them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "host/sdk/window.h"
#include "host/ui/message_queue.h"
#include "host/ui/modal_loop.h"
#include "tests/support/window_system_fixture.h"

namespace {

using namespace std::chrono_literals;

// The plug-in's render worker: polls without pausing for the window, then presses its button.
WindowHandle FindByTitle(const std::vector<WindowHandle>& windows, const char* title) {
  for (WindowHandle w : windows) {
    // Room for 120 characters and the terminator; a longer title would be cut and could not match.
    char text[121];
    GetWindowText(w, text, sizeof text);
    if (std::strcmp(text, title) == 0) return w;
  }
  return nullptr;
}

void PressWhenShown(const char* windowTitle, const char* buttonTitle, const std::atomic<bool>& stop) {
  // The stop flag lets the loop end even if the window never appears or has already closed, so
  // that joining this thread cannot hang.
  while (!stop) {
    WindowHandle window = FindByTitle(EnumTopLevelWindows(), windowTitle);
    if (!window) continue;
    if (WindowHandle button = FindByTitle(EnumChildWindows(window), buttonTitle)) {
      // A press needs both messages, button down and then button up, on the same button.
      PostMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      PostMessage(button, WM_LBUTTONUP, 0, 0);
    }
    return;
  }
}

class ModalThreads : public testing_support::WindowSystemTest {};

TEST_F(ModalThreads, AWorkerThreadPressesTheRenderButton) {
  std::atomic<bool> stop{false};
  std::thread worker(PressWhenShown, "Render Scene", "Render", std::cref(stop));
  std::thread::id pressedOn;
  int asked = 0;
  // Counts how often the modal loop turns to the operator, then answers as the scripted one would.
  // The count must stay at 0 when the worker does the pressing.
  struct Counting : host::ScriptedOperator {
    int* asked;
    std::optional<host::DialogAction> NextDialogAction(const host::DialogView& v) override {
      ++*asked;
      return ScriptedOperator::NextDialogAction(v);
    }
  } counting;
  counting.asked = &asked;
  host::ScopedOperator scoped(counting);

  host::ModalOptions options;
  options.waitForOtherThreads = 60s;  // ends as soon as the worker presses
  auto started = std::chrono::steady_clock::now();
  intptr_t result = host::RunModalWindow(
      "Render Scene", {{IDCANCEL, "Cancel", false}, {IDOK, "Render", true}},
      [&](WindowHandle window, int id) {
        pressedOn = std::this_thread::get_id();
        // 100 differs from IDOK, so the result check shows that the value given to EndDialog is
        // returned and not the button's id.
        EndDialog(window, id == IDOK ? 100 : IDCANCEL);
      },
      options);
  // Set before the join: a worker that missed the window is still polling and would otherwise
  // never return.
  stop = true;
  worker.join();

  EXPECT_EQ(result, 100);
  // The worker only posts; the handler runs on the thread that called RunModalWindow.
  EXPECT_EQ(pressedOn, std::this_thread::get_id());
  EXPECT_EQ(asked, 0);
  // Half of the 60 s wait, so a loop that sat out its whole wait would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
  EXPECT_EQ(FindByTitle(EnumTopLevelWindows(), "Render Scene"), nullptr);
}

TEST_F(ModalThreads, OnlyAWholeClickOnAnEnabledButtonPresses) {
  std::vector<int> pressed;
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    WindowHandle window = nullptr;
    while (!stop && !(window = FindByTitle(EnumTopLevelWindows(), "Render Scene"))) {
    }
    WindowHandle render = FindByTitle(EnumChildWindows(window), "Render");
    WindowHandle later = FindByTitle(EnumChildWindows(window), "Later");
    // The messages are handled in the order they are posted, and the test depends on it: Later
    // must be pressed, and its handler must have disabled Render, before the click on Render
    // arrives.
    PostMessage(render, WM_LBUTTONUP, 0, 0);  // a release without a press
    PostMessage(later, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    PostMessage(later, WM_LBUTTONUP, 0, 0);  // disables Render
    PostMessage(render, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    PostMessage(render, WM_LBUTTONUP, 0, 0);
    PostMessage(window, WM_CLOSE, 0, 0);
  });
  host::ModalOptions options;
  options.waitForOtherThreads = 60s;
  intptr_t result = host::RunModalWindow(
      "Render Scene", {{IDOK, "Render", true}, {7, "Later", false}},
      [&](WindowHandle window, int id) {
        pressed.push_back(id);
        if (id == 7) EnableWindow(GetDlgItem(window, IDOK), false);
      },
      options);
  stop = true;
  worker.join();
  // The handler never calls EndDialog, so it is WM_CLOSE that ends the window, with IDCANCEL.
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(pressed, std::vector<int>{7});
}

TEST_F(ModalThreads, WithoutAWorkerTheOperatorPressesTheDefaultAfterTheWait) {
  host::ModalOptions options;
  // Long enough to measure yet short for a test; nothing else posts, so the whole wait must pass
  // before the operator is asked.
  options.waitForOtherThreads = 50ms;
  auto started = std::chrono::steady_clock::now();
  intptr_t result = host::RunModalWindow(
      "Render Scene", {{IDOK, "Render", true}}, [](WindowHandle window, int id) { EndDialog(window, id); }, options);
  EXPECT_EQ(result, IDOK);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 50ms);
}

TEST_F(ModalThreads, WindowsCanBeReadFromOtherThreadsWhileTheyComeAndGo) {
  std::atomic<bool> stop{false};
  std::atomic<long> reads{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&] {
      while (!stop) {
        for (WindowHandle w : EnumTopLevelWindows()) {
          char text[32];
          GetWindowText(w, text, sizeof text);
          for (WindowHandle child : EnumChildWindows(w)) {
            GetWindowText(child, text, sizeof text);
            // The handle may belong to a window destroyed since it was listed, so the post has to
            // cope with a target that is gone.
            PostMessage(child, WM_LBUTTONDOWN, MK_LBUTTON, 0);
          }
          ++reads;
        }
      }
    });
  }
  DialogTemplate layout{1, "Busy", 10, 10, {}};
  for (int i = 0; i < 50; ++i) layout.controls.push_back({100 + i, ControlKind::Button, "b", false, false, false, 0});
  for (int i = 0; i < 2000; ++i) {
    WindowHandle w = host::CreateTemplateWindow(layout, nullptr);
    SetDlgItemText(w, 100, "changed");
    // The readers keep posting, so the queue may never run empty; the limit of 100 messages lets
    // each round move on to destroying its window.
    for (int m = 0; m < 100 && host::DeliverOnePostedMessage(); ++m) {
    }
    host::DestroyWindow(w);
  }
  stop = true;
  for (auto& t : readers) t.join();
  // Cleared only after the joins, because a reader still running could post again.
  host::ClearPostedMessages();
  EXPECT_TRUE(EnumTopLevelWindows().empty());
}

}  // namespace
