// How much of this process's memory is resident, for tests that hold a reader or server to a bound.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>

namespace testing_support {

inline size_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmRSS:")) return std::stoul(line.substr(6)) * 1024;
  return 0;
}

}  // namespace testing_support
