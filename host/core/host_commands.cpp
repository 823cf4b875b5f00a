#include "host/core/host_commands.h"

namespace host {

void CommandTable::SetHandler(int id, Handler handler) {
  if (handler)
    handlers_[id] = std::move(handler);
  else
    handlers_.erase(id);
}

bool CommandTable::Run(int id) {
  log_.push_back(id);
  auto it = handlers_.find(id);
  if (it == handlers_.end()) return false;
  // A copy: the handler may replace itself while it runs.
  Handler handler = it->second;
  handler(id);
  return true;
}

}  // namespace host
