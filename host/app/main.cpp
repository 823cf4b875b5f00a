#include <iostream>
#include <string>
#include <vector>

#include "host/app/program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return host::app::RunProgram(args, std::cout, std::cerr);
}
