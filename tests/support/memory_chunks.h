// In-memory chunk writer and reader for testing objects' own chunks: a chunk is id (u16), length of the
// payload (u32), payload; chunks nest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/sdk/chunks.h"

namespace testsupport {

class MemoryChunkWriter final : public ChunkWriter {
 public:
  void BeginChunk(uint16_t id) override;
  void EndChunk() override;
  IOResult Write(const void* buffer, uint32_t count, uint32_t* written) override;
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  std::vector<size_t> open_;
};

class MemoryChunkReader final : public ChunkReader {
 public:
  explicit MemoryChunkReader(std::vector<uint8_t> bytes);
  IOResult OpenChunk() override;
  uint16_t CurChunkID() override;
  IOResult Read(void* buffer, uint32_t count, uint32_t* read) override;
  void CloseChunk() override;

 private:
  struct Level {
    size_t start, end, at;
    uint16_t id;
  };
  std::vector<uint8_t> bytes_;
  std::vector<Level> levels_;
};

}  // namespace testsupport
