// The plug-in's busy cursor and the host's status-line prompt, shown for the length of a long command and
// restored on every way out of it.
#pragma once

#include "host/sdk/window.h"

namespace skelvane {

// Shows cursor resource 107 and puts the previous cursor back when it ends.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  CursorHandle previous_ = nullptr;
};

// One prompt pushed onto the host's status line, popped when it ends; nothing without a host interface.
class StatusPrompt {
 public:
  explicit StatusPrompt(const char* text);
  ~StatusPrompt();
  // Pops this prompt and pushes another in its place.
  void Replace(const char* text);
  StatusPrompt(const StatusPrompt&) = delete;
  StatusPrompt& operator=(const StatusPrompt&) = delete;

 private:
  bool pushed_ = false;
};

}  // namespace skelvane
