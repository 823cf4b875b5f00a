/*
 * Keeps the prompts in one process-wide stack, with each function holding the same mutex for its
 * whole access.
 */
#include "host/ui/status_line.h"

#include <mutex>
#include <vector>

namespace host {
namespace {

std::mutex promptMutex;
std::vector<std::string> prompts;

}  // namespace

void PushStatusPrompt(const std::string& text) {
  std::lock_guard lock(promptMutex);
  prompts.push_back(text);
}

void PopStatusPrompt() {
  std::lock_guard lock(promptMutex);
  if (!prompts.empty()) prompts.pop_back();
}

std::string CurrentStatusPrompt() {
  std::lock_guard lock(promptMutex);
  // Returns a copy made under the lock, so it stays valid when another thread pops the prompt.
  return prompts.empty() ? std::string() : prompts.back();
}

int StatusPromptDepth() {
  std::lock_guard lock(promptMutex);
  return static_cast<int>(prompts.size());
}

void ResetStatusLine() {
  std::lock_guard lock(promptMutex);
  prompts.clear();
}

}  // namespace host
