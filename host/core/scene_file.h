// The host's own scene file: the whole scene in one chunked little-endian file.
//
//   scene (0x5346)
//     header (0x0001)     8 bytes "SKVSCENE", u32 version (1)
//     time (0x0002)       i32 frame rate, i32 range start, i32 range end, i32 current time (ticks)
//     colours (0x0003)    i32 position in the wire colour cycle
//     node (0x0010)*      the root's children in index order
//     selection (0x0004)  u32 count, then u32 node numbers (order of the nodes in the file, from 0)
//   node (0x0010)
//     name (0x0011)       the name's bytes, no terminator
//     colour (0x0012)     u32
//     pose (0x0013)       12 f32: rows x, y, z, translation (the pose without keys)
//     keys (0x0014)       u32 count, then per key i32 time and 12 f32; times increasing (optional)
//     object (0x0020)     (optional)
//     node (0x0010)*      children in index order
//   object (0x0020)
//     class (0x0021)      u32 super class, u32 Class_ID part a, u32 part b
//     params (0x0022)     i32 version, u32 count, then per entry u8 type (0 float, 1 int) and 4 bytes
//     data (0x0023)       the object's own chunks, as its Save wrote them
//     object (0x0020)     the object beneath a wrapping layer (optional)
//
// Floats are stored as their bits. A file that is cut short, foreign or damaged is refused as a
// whole with a message and leaves the scene untouched; an object that cannot be rebuilt as stored
// (unknown class, parameters of other types, its own Load failing) is reported and the rest loads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

class Host;

constexpr int kSceneFileVersion = 1;
constexpr int kMaxNodeDepth = 1000;   // nodes below nodes
constexpr int kMaxObjectLayers = 64;  // objects beneath wrapping layers

struct SceneLoadResult {
  bool ok = false;
  std::string error;                  // why nothing was loaded
  std::vector<std::string> warnings;  // what was loaded otherwise than stored
};

// False with a message (nothing written) when an object's Save fails or the scene cannot be stored.
bool SaveSceneBytes(Host& host, std::vector<uint8_t>* bytes, std::string* error);
bool SaveSceneFile(Host& host, const std::string& path, std::string* error);

// Replaces the host's scene (a reset first) only when the whole file reads well.
SceneLoadResult LoadSceneBytes(Host& host, const uint8_t* data, size_t size);
// Only a regular file of at most kSceneFileLimit bytes is read.
constexpr uint64_t kSceneFileLimit = uint64_t{4} << 30;
SceneLoadResult LoadSceneFile(Host& host, const std::string& path);

}  // namespace host
