// Chunks kept in memory, for tests of what objects save and load: a writer that records, and a reader
// over records that a test may cut short or add to.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/sdk/chunks.h"

namespace testing_support {

struct MemoryChunk {
  uint16_t id = 0;
  std::vector<uint8_t> bytes;
};

class MemoryChunkWriter : public ChunkWriter {
 public:
  void BeginChunk(uint16_t id) override { chunks.push_back({id, {}}); }
  void EndChunk() override {}
  IOResult Write(const void* buffer, uint32_t count, uint32_t* written) override {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    chunks.back().bytes.insert(chunks.back().bytes.end(), bytes, bytes + count);
    if (written) *written = count;
    return IOResult::Ok;
  }
  std::vector<MemoryChunk> chunks;
};

class MemoryChunkReader : public ChunkReader {
 public:
  explicit MemoryChunkReader(std::vector<MemoryChunk> chunks) : chunks_(std::move(chunks)) {}
  IOResult OpenChunk() override {
    if (next_ >= chunks_.size()) return IOResult::End;
    open_ = next_++;
    at_ = 0;
    return IOResult::Ok;
  }
  uint16_t CurChunkID() override { return chunks_[open_].id; }
  IOResult Read(void* buffer, uint32_t count, uint32_t* read) override {
    const std::vector<uint8_t>& bytes = chunks_[open_].bytes;
    const size_t left = bytes.size() - at_;
    const size_t n = count < left ? count : left;
    if (n) std::memcpy(buffer, bytes.data() + at_, n);
    at_ += n;
    if (read) *read = static_cast<uint32_t>(n);
    return n == count ? IOResult::Ok : IOResult::Error;
  }
  void CloseChunk() override {}
  // How many chunks were opened.
  size_t Opened() const { return next_; }

 private:
  std::vector<MemoryChunk> chunks_;
  size_t next_ = 0;
  size_t open_ = 0;
  size_t at_ = 0;
};

}  // namespace testing_support
