// Any bytes as a settings file: the reader never overruns, and what it read writes and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "plugin/settings/settings_file.h"

using namespace skelvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Settings defaults;
  Settings settings = defaults;
  ReadSettings(data, size, settings);
  std::vector<uint8_t> encoded = EncodeSettings(settings);

  Settings again = defaults;
  ReadSettings(encoded.data(), encoded.size(), again);
  if (EncodeSettings(again) != encoded) std::abort();
  return 0;
}
