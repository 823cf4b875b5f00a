// Numbered host commands: every one is recorded in order; other host parts may give a number a
// meaning by registering a handler.
#pragma once

#include <functional>
#include <map>
#include <vector>

namespace host {

// Views are drawn again.
constexpr int kCommandRedraw = 71;
constexpr int kCommandRedrawAfterCreate = 19;
// The modal render dialog (the renderer's).
constexpr int kCommandRenderScene = 49;
// The active view looks through the scene's camera (the renderer's).
constexpr int kCommandViewThroughCamera = 109;
// Recorded only.
constexpr int kCommandRecordOnly = 138;

class CommandTable {
 public:
  using Handler = std::function<void(int id)>;

  // Replaces any handler of that number; an empty handler removes it.
  void SetHandler(int id, Handler handler);
  bool HasHandler(int id) const { return handlers_.count(id) != 0; }
  // Records the number, then runs its handler; false when it has none.
  bool Run(int id);

  const std::vector<int>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }

 private:
  std::map<int, Handler> handlers_;
  std::vector<int> log_;
};

}  // namespace host
