// Chunk ids of the host's scene file (layout in scene_file.h).
#pragma once

#include <cstdint>

namespace host::scene_chunk {

// Gives the numbers by which the scene file's chunks and parameter types are recognised, so
// changing one makes existing files unreadable.
constexpr uint16_t kScene = 0x5346;
constexpr uint16_t kHeader = 0x0001;
constexpr uint16_t kTime = 0x0002;
constexpr uint16_t kColours = 0x0003;
constexpr uint16_t kSelection = 0x0004;
constexpr uint16_t kNode = 0x0010;
constexpr uint16_t kName = 0x0011;
constexpr uint16_t kColour = 0x0012;
constexpr uint16_t kPose = 0x0013;
constexpr uint16_t kKeys = 0x0014;
constexpr uint16_t kObject = 0x0020;
constexpr uint16_t kClass = 0x0021;
constexpr uint16_t kParams = 0x0022;
constexpr uint16_t kData = 0x0023;

// Eight characters with no terminator, so it must be compared by size.
constexpr char kMagic[8] = {'S', 'K', 'V', 'S', 'C', 'E', 'N', 'E'};
constexpr uint8_t kParamFloat = 0;
constexpr uint8_t kParamInt = 1;

}  // namespace host::scene_chunk
