// Objects' chunks as a list of (id, bytes) records, so that tests can look at them, cut them short or
// add to them, and back to chunk bytes for the host's chunk reader.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/chunk_io.h"

namespace testing_support {

struct ChunkRecord {
  uint16_t id = 0;
  std::vector<uint8_t> bytes;
};

inline std::vector<uint8_t> ChunkBytes(const std::vector<ChunkRecord>& records) {
  std::vector<uint8_t> bytes;
  host::ChunkBufferWriter writer(&bytes);
  for (const ChunkRecord& record : records) {
    uint32_t written = 0;
    writer.BeginChunk(record.id);
    writer.Write(record.bytes.data(), static_cast<uint32_t>(record.bytes.size()), &written);
    writer.EndChunk();
  }
  return bytes;
}

// The top-level chunks of the bytes.
inline std::vector<ChunkRecord> ChunkRecords(const std::vector<uint8_t>& bytes) {
  host::ChunkBufferReader reader(bytes.data(), bytes.size());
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
  std::vector<uint8_t> bytes;
  host::ChunkBufferWriter writer(&bytes);
  object.Save(writer);
  return ChunkRecords(bytes);
}

// A reader over chunk bytes that it keeps.
class ChunkBytesReader {
 public:
  explicit ChunkBytesReader(std::vector<uint8_t> bytes)
      : bytes_(std::move(bytes)), reader_(bytes_.data(), bytes_.size()) {}
  operator ChunkReader&() { return reader_; }

 private:
  std::vector<uint8_t> bytes_;
  host::ChunkBufferReader reader_;
};

}  // namespace testing_support
