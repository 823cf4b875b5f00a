// The full camera path file on arbitrary bytes: it is taken only at exactly frames + 1 records, and what
// is taken gives back, record by record, the same position and direction bytes when written again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "plugin/production/camera_path_files.h"

using namespace skelvane;

namespace {

void Check(const uint8_t* data, size_t size, int32_t frames) {
  std::vector<Matrix3> transforms;
  const bool taken = DecodeCameraPathFile(data, size, frames, &transforms);
  const bool exact = frames >= 0 && size == (static_cast<size_t>(frames) + 1) * kFullCameraRecordSize;
  if (taken != exact) __builtin_trap();
  if (!taken) return;
  if (transforms.size() != static_cast<size_t>(frames) + 1) __builtin_trap();
  for (size_t i = 0; i < transforms.size(); ++i) {
    uint8_t full[kFullCameraRecordSize];
    uint8_t compact[kCompactCameraRecordSize];
    EncodeCameraRecords(transforms[i], full, compact);
    // Position, forward, up and right: bytes 6 to 53 of the record.
    if (std::memcmp(full + 6, data + i * kFullCameraRecordSize + 6, 48) != 0) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int32_t records = static_cast<int32_t>(size / kFullCameraRecordSize);
  Check(data, size, records - 1);
  Check(data, size, records);
  if (size > 0) Check(data, size, static_cast<int32_t>(data[0]) - 128);
  return 0;
}
