// Chunked little-endian byte streams: a chunk is an id (u16), a payload length (u32) and the payload,
// which may itself hold chunks. The writer and reader that objects get for their own data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/sdk/chunks.h"
#include "host/sdk/values.h"

namespace host {

constexpr uint32_t kChunkHeaderSize = 6;

class ChunkBufferWriter final : public ChunkWriter {
 public:
  explicit ChunkBufferWriter(std::vector<uint8_t>* out) : out_(out) {}

  void BeginChunk(uint16_t id) override;
  // Closes the innermost chunk opened above the floor; below it does nothing.
  void EndChunk() override;
  // Refused (Error, nothing written) outside every chunk opened above the floor.
  IOResult Write(const void* buffer, uint32_t count, uint32_t* written) override;

  // Chunks at or below this depth belong to the caller: a guest writer can neither close them nor
  // write into them directly.
  void SetFloor(int depth) { floor_ = depth; }
  int Depth() const { return static_cast<int>(open_.size()); }
  void CloseDownTo(int depth);
  // A chunk grew past what its length field holds.
  bool Overflowed() const { return overflowed_; }

  void PutU8(uint8_t v) { PutRaw(&v, 1); }
  void PutU16(uint16_t v);
  void PutU32(uint32_t v);
  void PutI32(int32_t v) { PutU32(static_cast<uint32_t>(v)); }
  void PutF32(float v);
  void PutMatrix(const Matrix3& m);

 private:
  void PutRaw(const void* data, size_t count);
  std::vector<uint8_t>* out_;
  std::vector<size_t> open_;  // offsets of open chunk headers
  int floor_ = 0;
  bool overflowed_ = false;
};

class ChunkBufferReader final : public ChunkReader {
 public:
  ChunkBufferReader(const uint8_t* data, size_t size);

  // Ok, End when the current level holds no more, Error when the next header is cut short or its
  // payload runs past the enclosing chunk.
  IOResult OpenChunk() override;
  // The id of the innermost open chunk; 0 when none is open.
  uint16_t CurChunkID() override;
  // From the innermost open chunk only: Error with the bytes there were when it holds fewer than asked.
  IOResult Read(void* buffer, uint32_t count, uint32_t* read) override;
  // Skips the rest of the innermost chunk.
  void CloseChunk() override;

  int Depth() const { return static_cast<int>(frames_.size()) - 1; }
  // Unread bytes of the innermost open chunk (or of the whole buffer when none is open).
  size_t Remaining() const { return frames_.back().end - frames_.back().pos; }
  // The unread payload of the innermost open chunk, without moving.
  const uint8_t* Here() const { return data_ + frames_.back().pos; }

  bool GetU8(uint8_t* v) { return GetRaw(v, 1); }
  bool GetU16(uint16_t* v);
  bool GetU32(uint32_t* v);
  bool GetI32(int32_t* v);
  bool GetF32(float* v);
  bool GetMatrix(Matrix3* m);

 private:
  bool GetRaw(void* out, size_t count);
  struct Frame {
    uint16_t id;
    size_t pos;
    size_t end;
  };
  const uint8_t* data_;
  std::vector<Frame> frames_;  // frames_[0] is the whole buffer
};

}  // namespace host
