// A Rail's and a Vista Point's own chunks on arbitrary bytes: loading never reads past what it has and
// never leaves a name without its terminator, and what loaded well saves and loads again the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/core/chunk_io.h"
#include "host/core/host_interface.h"
#include "plugin/objects/rail_object.h"
#include "plugin/objects/vista_point_object.h"

using namespace skelvane;

namespace {

template <class Linked>
void Check(const uint8_t* data, size_t size) {
  Linked loaded;
  host::ChunkBufferReader reader(data, size);
  IOResult result = loaded.Load(reader);
  for (const auto& slot : loaded.links.slots)
    if (std::memchr(slot, 0, sizeof slot) == nullptr) __builtin_trap();
  if (loaded.state.valid) __builtin_trap();
  if (result != IOResult::Ok) return;

  std::vector<uint8_t> bytes;
  host::ChunkBufferWriter writer(&bytes);
  if (!loaded.Save(writer)) __builtin_trap();
  Linked again;
  host::ChunkBufferReader second(bytes.data(), bytes.size());
  if (again.Load(second) != IOResult::Ok) __builtin_trap();
  if (std::memcmp(&again.links, &loaded.links, sizeof loaded.links) != 0) __builtin_trap();
  if (again.state.frames != loaded.state.frames) __builtin_trap();
  if constexpr (requires { loaded.state.exits; }) {
    if (std::memcmp(again.state.exits, loaded.state.exits, sizeof loaded.state.exits) != 0) __builtin_trap();
  }
  std::vector<uint8_t> twice;
  host::ChunkBufferWriter writer2(&twice);
  again.Save(writer2);
  if (twice != bytes) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::Host host;
  host::ScopedHost installed(&host);
  Check<RailObject>(data, size);
  Check<VistaPointObject>(data, size);
  return 0;
}
