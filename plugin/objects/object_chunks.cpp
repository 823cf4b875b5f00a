/*
 * Writes and reads whole chunks, with 32-bit numbers split into bytes by shifts so their layout
 * does not depend on the machine. ReadChunks opens and closes the chunks, and its callback reads
 * the content with ReadWholeChunk or ReadInt32s, which need an open chunk.
 */
#include "plugin/objects/object_chunks.h"

#include <cstddef>
#include <vector>

namespace skelvane {

void WriteChunk(ChunkWriter& writer, uint16_t id, const void* bytes, uint32_t count) {
  uint32_t written = 0;
  writer.BeginChunk(id);
  writer.Write(bytes, count, &written);
  writer.EndChunk();
}

void WriteInt32Chunk(ChunkWriter& writer, uint16_t id, const int32_t* values, int count) {
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * 4);
  for (int i = 0; i < count; ++i) {
    uint32_t v = static_cast<uint32_t>(values[i]);
    // The lowest byte goes first: 258 is stored as 2, 1, 0, 0.
    for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(v >> (8 * b));
  }
  WriteChunk(writer, id, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

IOResult ReadWholeChunk(ChunkReader& reader, void* bytes, uint32_t count) {
  uint32_t read = 0;
  IOResult result = reader.Read(bytes, count, &read);
  if (result != IOResult::Ok) return result;
  // A chunk longer than its content is damaged.
  uint8_t extra = 0;
  // Here a failed read is the good outcome, as it shows that the chunk has ended.
  return reader.Read(&extra, 1, &read) == IOResult::Ok && read == 1 ? IOResult::Error : IOResult::Ok;
}

IOResult ReadInt32s(ChunkReader& reader, int32_t* values, int count) {
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * 4);
  uint32_t read = 0;
  IOResult result = reader.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), &read);
  // Keeps the loop below within the buffer.
  if (read > bytes.size()) read = static_cast<uint32_t>(bytes.size());
  if (result == IOResult::Ok) {
    uint8_t extra = 0;
    uint32_t more = 0;
    if (reader.Read(&extra, 1, &more) == IOResult::Ok && more == 1) result = IOResult::Error;
  }
  // With 6 of 8 bytes read, values[0] is set and values[1] keeps its old value.
  for (int i = 0; i < count && (i + 1) * 4 <= static_cast<int>(read); ++i) {
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(bytes[i * 4 + b]) << (8 * b);
    values[i] = static_cast<int32_t>(v);
  }
  return result;
}

IOResult ReadChunks(ChunkReader& reader, const std::function<IOResult(uint16_t id)>& readChunk) {
  IOResult result = IOResult::Ok;
  while (result == IOResult::Ok) {
    IOResult opened = reader.OpenChunk();
    if (opened != IOResult::Ok) {
      // Any other result than Error is the normal end of the chunks.
      if (opened == IOResult::Error) result = opened;
      break;
    }
    result = readChunk(reader.CurChunkID());
    reader.CloseChunk();
  }
  return result;
}

}  // namespace skelvane
