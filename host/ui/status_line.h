// The host's status line: a stack of prompts, the top one shown.
#pragma once

#include <string>

namespace host {

void PushStatusPrompt(const std::string& text);
// Popping an empty stack does nothing.
void PopStatusPrompt();
// The prompt shown now; empty when none.
std::string CurrentStatusPrompt();
int StatusPromptDepth();
void ResetStatusLine();

}  // namespace host
