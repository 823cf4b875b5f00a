/*
 * Compares each argument whole, so "--help" counts but "--help=x" does not.
 */
#include "host/hosting/command_line.h"

namespace host::app {

bool AsksForHelp(const std::vector<std::string>& args) {
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") return true;
  return false;
}

}  // namespace host::app
