// Messages posted to windows, from any thread, for the modal loops of the UI thread to deliver.
#pragma once

#include <chrono>
#include <cstdint>

#include "host/sdk/window.h"

namespace host {

struct PostedMessage {
  WindowHandle window = nullptr;
  unsigned message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// The oldest posted message; false when there is none.
bool TakePostedMessage(PostedMessage* message);
// Returns when a message is posted, a waiter is woken, or the deadline passes.
void WaitForPostedMessage(std::chrono::steady_clock::time_point deadline);
void WakeMessageWaiters();
void ClearPostedMessages();

}  // namespace host
