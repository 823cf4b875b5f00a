/*
 * Ties the cursor and the prompt to the lifetime of scoped objects, so an early return restores
 * them too. StatusPrompt records in pushed_ whether it has a prompt up, and so pops only what it
 * pushed.
 */
#include "plugin/common/busy_cursor.h"

#include "host/sdk/interface.h"
#include "plugin/common/load_text.h"
#include "plugin/resources/resource_ids.h"

namespace skelvane {

BusyCursor::BusyCursor() { previous_ = SetCursor(LoadCursor(moduleInstance, kBusyCursor)); }

BusyCursor::~BusyCursor() { SetCursor(previous_); }

StatusPrompt::StatusPrompt(const char* text) { Replace(text); }

StatusPrompt::~StatusPrompt() {
  HostInterface* host = GetCOREInterface();
  if (pushed_ && host != nullptr) host->PopPrompt();
}

void StatusPrompt::Replace(const char* text) {
  HostInterface* host = GetCOREInterface();
  if (host == nullptr) return;
  if (pushed_) host->PopPrompt();
  host->PushPrompt(text);
  pushed_ = true;
}

}  // namespace skelvane
