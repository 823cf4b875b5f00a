/*
 * Shows message boxes from one formatted text. ShowMessage formats into a local buffer,
 * SplitMessage cuts that buffer in two, and the box is modal, so the pointers into it stay valid
 * while it is shown.
 */
#include "plugin/common/message.h"

#include <cstdarg>
#include <cstring>

#include "host/sdk/interface.h"
#include "plugin/common/text_format.h"

namespace skelvane {

void SplitMessage(char* message, const char** caption, const char** text) {
  char* bar = std::strchr(message, '|');
  if (bar == nullptr) {
    *caption = " ";
    *text = message;
    return;
  }
  *bar = '\0';
  *caption = message;
  *text = bar + 1;
}

int ShowMessage(WindowHandle owner, unsigned type, const char* format, ...) {
  if (format == nullptr) return 0;
  char message[kMessageBufferSize];
  va_list args;
  va_start(args, format);
  // A longer message is shown cut; it is never expected.
  FormatTextV(message, sizeof message, format, args);
  va_end(args);

  const char* caption = nullptr;
  const char* text = nullptr;
  // Splitting comes after formatting, so a bar inside a value counts too if it is the first.
  SplitMessage(message, &caption, &text);
  SetForegroundWindow(owner);
  return MessageBox(owner, text, caption, type);
}

WindowHandle HostMainWindow() {
  HostInterface* host = GetCOREInterface();
  return host != nullptr ? host->GetMainWindow() : nullptr;
}

}  // namespace skelvane
