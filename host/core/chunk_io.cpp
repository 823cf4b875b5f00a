/*
 * Writes and reads nested chunks with a stack of open levels. The writer appends to the caller's
 * vector, remembers where each header starts and fills in the length when the chunk closes. The
 * reader keeps a position and an end for each open chunk, so no read leaves the innermost one. The
 * writer's floor limits EndChunk and Write, while the Put methods append without checking it.
 */
#include "host/core/chunk_io.h"

#include <cstring>

namespace host {

void ChunkBufferWriter::PutRaw(const void* data, size_t count) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  out_->insert(out_->end(), bytes, bytes + count);
}

void ChunkBufferWriter::PutU16(uint16_t v) {
  uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  PutRaw(b, 2);
}

void ChunkBufferWriter::PutU32(uint32_t v) {
  uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)};
  PutRaw(b, 4);
}

void ChunkBufferWriter::PutF32(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  PutU32(bits);
}

void ChunkBufferWriter::PutMatrix(const Matrix3& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) PutF32(m.GetRow(r)[c]);
}

// The header's offset is noted before anything is appended, because EndChunk goes back to it to
// replace the zero length.
void ChunkBufferWriter::BeginChunk(uint16_t id) {
  open_.push_back(out_->size());
  PutU16(id);
  PutU32(0);
}

void ChunkBufferWriter::EndChunk() {
  if (Depth() <= floor_) return;
  size_t start = open_.back();
  open_.pop_back();
  // Nested headers count as payload, the chunk's own header does not: a chunk begun at 10 and
  // ended at 20 has length 20 - 10 - 6 = 4.
  size_t length = out_->size() - start - kChunkHeaderSize;
  if (length > UINT32_MAX) {
    overflowed_ = true;
    length = UINT32_MAX;
  }
  for (int i = 0; i < 4; ++i) (*out_)[start + 2 + i] = static_cast<uint8_t>(length >> (8 * i));
}

void ChunkBufferWriter::CloseDownTo(int depth) {
  // The floor is lifted for the loop, since EndChunk closes nothing at or below it and the loop
  // would not end. It comes back no higher than the new depth: floor 3 with depth 1 becomes 1.
  int floor = floor_;
  floor_ = 0;
  while (Depth() > depth) EndChunk();
  floor_ = floor < depth ? floor : depth;
}

IOResult ChunkBufferWriter::Write(const void* buffer, uint32_t count, uint32_t* written) {
  if (written) *written = 0;
  if (Depth() <= floor_ || (count > 0 && !buffer)) return IOResult::Error;
  PutRaw(buffer, count);
  if (written) *written = count;
  return IOResult::Ok;
}

ChunkBufferReader::ChunkBufferReader(const uint8_t* data, size_t size) : data_(data) {
  // The base frame spans the whole buffer; null data counts as empty.
  frames_.push_back({0, 0, data ? size : 0});
}

IOResult ChunkBufferReader::OpenChunk() {
  Frame& parent = frames_.back();
  size_t left = parent.end - parent.pos;
  if (left == 0) return IOResult::End;
  if (left < kChunkHeaderSize) return IOResult::Error;
  const uint8_t* h = data_ + parent.pos;
  uint16_t id = static_cast<uint16_t>(h[0] | (h[1] << 8));
  uint32_t length = static_cast<uint32_t>(h[2]) | (static_cast<uint32_t>(h[3]) << 8) |
                    (static_cast<uint32_t>(h[4]) << 16) | (static_cast<uint32_t>(h[5]) << 24);
  // Subtracting from `left`, which is at least 6 here, avoids a sum that a huge length could
  // overflow.
  if (length > left - kChunkHeaderSize) return IOResult::Error;
  size_t begin = parent.pos + kChunkHeaderSize;
  // The parent moves past the whole child now, so CloseChunk only has to drop the frame. This must
  // come before push_back, which may reallocate and leave `parent` dangling.
  parent.pos = begin + length;
  frames_.push_back({id, begin, begin + length});
  return IOResult::Ok;
}

uint16_t ChunkBufferReader::CurChunkID() { return frames_.size() > 1 ? frames_.back().id : 0; }

IOResult ChunkBufferReader::Read(void* buffer, uint32_t count, uint32_t* read) {
  if (read) *read = 0;
  if (frames_.size() <= 1 || (count > 0 && !buffer)) return IOResult::Error;
  Frame& f = frames_.back();
  size_t n = f.end - f.pos;
  // With 5 bytes left and 8 asked, 5 are copied and consumed, `read` gets 5 and the result is
  // Error.
  if (n > count) n = count;
  if (n > 0) std::memcpy(buffer, data_ + f.pos, n);
  f.pos += n;
  if (read) *read = static_cast<uint32_t>(n);
  return n == count ? IOResult::Ok : IOResult::Error;
}

void ChunkBufferReader::CloseChunk() {
  if (frames_.size() > 1) frames_.pop_back();
}

bool ChunkBufferReader::GetRaw(void* out, size_t count) {
  if (frames_.size() <= 1) return false;
  Frame& f = frames_.back();
  // All or nothing, unlike Read: a short chunk leaves both the position and `out` unchanged.
  if (f.end - f.pos < count) return false;
  std::memcpy(out, data_ + f.pos, count);
  f.pos += count;
  return true;
}

bool ChunkBufferReader::GetU16(uint16_t* v) {
  uint8_t b[2];
  if (!GetRaw(b, 2)) return false;
  *v = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool ChunkBufferReader::GetU32(uint32_t* v) {
  uint8_t b[4];
  if (!GetRaw(b, 4)) return false;
  *v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
       (static_cast<uint32_t>(b[3]) << 24);
  return true;
}

bool ChunkBufferReader::GetI32(int32_t* v) {
  uint32_t u;
  if (!GetU32(&u)) return false;
  *v = static_cast<int32_t>(u);
  return true;
}

bool ChunkBufferReader::GetF32(float* v) {
  uint32_t u;
  if (!GetU32(&u)) return false;
  std::memcpy(v, &u, 4);
  return true;
}

// On failure `m` is untouched, but the floats already read stay consumed.
bool ChunkBufferReader::GetMatrix(Matrix3* m) {
  float f[12];
  for (float& x : f)
    if (!GetF32(&x)) return false;
  *m = Matrix3({f[0], f[1], f[2]}, {f[3], f[4], f[5]}, {f[6], f[7], f[8]}, {f[9], f[10], f[11]});
  return true;
}

}  // namespace host
