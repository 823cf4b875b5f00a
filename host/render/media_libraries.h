// What the writer and the reader of MP4 and WebM movies share about the system's media libraries.
#pragma once

#include <cstddef>
#include <string>

namespace host {

// The largest block the media libraries may take at once.
inline constexpr size_t kLargestMediaBlock = size_t{256} << 20;

// The libraries print nothing of their own (what goes wrong is told by the system's messages) and take
// no block larger than kLargestMediaBlock.
void SetUpMediaLibraries();
// The libraries' words for one of their error numbers.
std::string MediaErrorText(int status);
std::string OutOfMemoryText();

}  // namespace host
