// The system's sleep as the plug-in asks for it, and the longest pause the host lets it take, so that a
// retry loop of the plug-in can be run at once by tests and by an operator who does not want to wait.
#pragma once

#include <chrono>

namespace host {

// Every later Sleep pauses at most this long; a negative limit lifts it.
void SetLongestSleep(std::chrono::milliseconds longest);
std::chrono::milliseconds LongestSleep();

}  // namespace host
