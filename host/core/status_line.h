// The host's status line: a stack of prompts, the top one shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace host {

class StatusLine {
 public:
  void Push(std::string text) {
    prompts_.push_back(std::move(text));
    if (onPush_) onPush_(prompts_.back());
  }
  // Told of every prompt as it is pushed (the program shows the plug-in's progress from them).
  void SetPushListener(std::function<void(const std::string&)> onPush) { onPush_ = std::move(onPush); }
  // Popping an empty line does nothing.
  void Pop() {
    if (!prompts_.empty()) prompts_.pop_back();
  }
  // The prompt shown; empty when there is none.
  std::string Top() const { return prompts_.empty() ? std::string() : prompts_.back(); }
  int Depth() const { return static_cast<int>(prompts_.size()); }
  void Clear() { prompts_.clear(); }

 private:
  std::vector<std::string> prompts_;
  std::function<void(const std::string&)> onPush_;
};

}  // namespace host
