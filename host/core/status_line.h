// The host's status line: a stack of prompts, the top one shown.
#pragma once

#include <string>
#include <vector>

namespace host {

class StatusLine {
 public:
  void Push(std::string text) { prompts_.push_back(std::move(text)); }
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
};

}  // namespace host
