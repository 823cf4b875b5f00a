/*
 * Cuts a message at its first bar by writing a terminator there; the text points into the caller's
 * buffer.
 */
#include <cstring>

#include "plugin/common/message.h"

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

}  // namespace skelvane
