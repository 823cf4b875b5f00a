// What the writer and the reader of MP4 and WebM movies share about the system's media libraries.
#pragma once

#include <string>

namespace host {

// The libraries print nothing of their own: what goes wrong is told by the system's messages.
void QuietMediaLibraries();
// The libraries' words for one of their error numbers.
std::string MediaErrorText(int status);
std::string OutOfMemoryText();

}  // namespace host
