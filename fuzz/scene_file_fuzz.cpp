// The program's scene file loader on arbitrary bytes, with every class the program has: it must refuse or
// load without fault, what it loads must draw, and it must save and load again to the same scene.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/program_host.h"
#include "host/core/scene_dump.h"
#include "host/core/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes;
  {
    fuzzing::ProgramHost first;
    host::SceneLoadResult loaded = host::LoadSceneBytes(first.host, data, size);
    if (!loaded.ok) {
      if (loaded.error.empty()) __builtin_trap();
      return 0;
    }
    first.host.RedrawViews(first.host.GetTime());
    std::string error;
    if (!host::SaveSceneBytes(first.host, &bytes, &error)) __builtin_trap();
    fuzzing::ProgramHost second;
    host::SceneLoadResult again = host::LoadSceneBytes(second.host, bytes.data(), bytes.size());
    if (!again.ok || !again.warnings.empty()) __builtin_trap();
    second.host.RedrawViews(second.host.GetTime());
    if (host::DumpScene(first.host) != host::DumpScene(second.host)) __builtin_trap();
    std::vector<uint8_t> twice;
    if (!host::SaveSceneBytes(second.host, &twice, &error) || twice != bytes) __builtin_trap();
  }
  return 0;
}
