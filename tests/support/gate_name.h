// The name the plug-in gives the Gate of that number: two digits below one hundred, three from there.
#pragma once

#include <cstdio>
#include <string>

namespace testing_support {

inline std::string GateName(int number) {
  char name[16];
  std::snprintf(name, sizeof name, number < 100 ? "Gate%02d" : "Gate%03d", number);
  return name;
}

}  // namespace testing_support
