// The host's scene file loader on arbitrary bytes: it must refuse or load without fault, and what it
// loads must save and load again to the same scene.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/core/host_interface.h"
#include "host/core/scene_dump.h"
#include "host/core/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::Host first;
  host::ScopedHost installed(&first);
  host::SceneLoadResult loaded = host::LoadSceneBytes(first, data, size);
  if (!loaded.ok) {
    if (loaded.error.empty()) __builtin_trap();
    return 0;
  }
  std::vector<uint8_t> bytes;
  std::string error;
  if (!host::SaveSceneBytes(first, &bytes, &error)) __builtin_trap();
  host::Host second;
  host::SceneLoadResult again = host::LoadSceneBytes(second, bytes.data(), bytes.size());
  if (!again.ok || !again.warnings.empty()) __builtin_trap();
  if (host::DumpScene(first) != host::DumpScene(second)) __builtin_trap();
  std::vector<uint8_t> twice;
  if (!host::SaveSceneBytes(second, &twice, &error) || twice != bytes) __builtin_trap();
  return 0;
}
