// Objects' chunks as a list of (id, bytes) records, so that tests can look at them, cut them short or
// add to them, and back to chunk bytes for the in-memory reader.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/memory_chunks.h"

namespace testing_support {

struct ChunkRecord {
  uint16_t id = 0;
  std::vector<uint8_t> bytes;
};

inline std::vector<uint8_t> ChunkBytes(const std::vector<ChunkRecord>& records) {
  testsupport::MemoryChunkWriter writer;
  for (const ChunkRecord& record : records) {
    uint32_t written = 0;
    writer.BeginChunk(record.id);
    writer.Write(record.bytes.data(), static_cast<uint32_t>(record.bytes.size()), &written);
    writer.EndChunk();
  }
  return writer.Bytes();
}

// The top-level chunks of the bytes.
inline std::vector<ChunkRecord> ChunkRecords(const std::vector<uint8_t>& bytes) {
  testsupport::MemoryChunkReader reader(bytes);
  std::vector<ChunkRecord> records;
  while (reader.OpenChunk() == IOResult::Ok) {
    ChunkRecord record{reader.CurChunkID(), {}};
    uint8_t byte = 0;
    uint32_t read = 0;
    while (reader.Read(&byte, 1, &read) == IOResult::Ok) record.bytes.push_back(byte);
    reader.CloseChunk();
    records.push_back(record);
  }
  return records;
}

// What the object's Save wrote.
template <class Saver>
std::vector<ChunkRecord> SavedChunks(Saver& object) {
  testsupport::MemoryChunkWriter writer;
  object.Save(writer);
  return ChunkRecords(writer.Bytes());
}

}  // namespace testing_support
