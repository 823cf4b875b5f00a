// The chunks Rails and Vista Points write into the host's scene file, and the little-endian numbers in them.
#pragma once

#include <cstdint>
#include <functional>

#include "host/sdk/chunks.h"

namespace skelvane {

constexpr uint16_t kLinksChunk = 10066;
constexpr uint16_t kFramesChunk = 10068;
constexpr uint16_t kExitsChunk = 10070;

// One chunk of bytes.
void WriteChunk(ChunkWriter& writer, uint16_t id, const void* bytes, uint32_t count);
// One chunk of 32-bit signed numbers, little-endian.
void WriteInt32Chunk(ChunkWriter& writer, uint16_t id, const int32_t* values, int count);
// Reads the whole of the open chunk, which must hold exactly count bytes: Error for fewer (the bytes
// there are read) and for more (count read, the rest left).
IOResult ReadWholeChunk(ChunkReader& reader, void* bytes, uint32_t count);
// The same for count numbers; on an error the numbers read in full are kept.
IOResult ReadInt32s(ChunkReader& reader, int32_t* values, int count);
// Opens chunk after chunk and has readChunk read each by its id (Ok for an id it passes over), until the
// chunks end or a read fails; gives that failure. A chunk header cut short is a failure as well.
IOResult ReadChunks(ChunkReader& reader, const std::function<IOResult(uint16_t id)>& readChunk);

}  // namespace skelvane
