/*
 * Writes nested chunks into a byte vector and walks such bytes again, each side keeping a stack of
 * the chunks that are open. The writer leaves room for a length when a chunk begins and fills it
 * in when it ends, so every begin needs its end before the bytes are read. The reader's lowest
 * level is the whole buffer, and reads and opens stay within the innermost level.
 */
#include "tests/support/memory_chunks.h"

#include <cstring>

namespace testsupport {

void MemoryChunkWriter::BeginChunk(uint16_t id) {
  bytes_.push_back(static_cast<uint8_t>(id));
  bytes_.push_back(static_cast<uint8_t>(id >> 8));
  open_.push_back(bytes_.size());
  bytes_.resize(bytes_.size() + 4, 0);
}

void MemoryChunkWriter::EndChunk() {
  if (open_.empty()) return;
  const size_t at = open_.back();
  open_.pop_back();
  // Counted from behind the length field, so the headers of nested chunks are included. With the
  // field at 2 and 9 bytes in all, the length is 9 - 2 - 4 = 3.
  const uint32_t length = static_cast<uint32_t>(bytes_.size() - at - 4);
  for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<uint8_t>(length >> (8 * i));
}

IOResult MemoryChunkWriter::Write(const void* buffer, uint32_t count, uint32_t* written) {
  const uint8_t* p = static_cast<const uint8_t*>(buffer);
  bytes_.insert(bytes_.end(), p, p + count);
  *written = count;
  return IOResult::Ok;
}

MemoryChunkReader::MemoryChunkReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
  levels_.push_back({0, bytes_.size(), 0, 0});
}

IOResult MemoryChunkReader::OpenChunk() {
  Level& level = levels_.back();
  if (level.at == level.end) return IOResult::End;
  // One to five bytes left cannot hold a header; that is an error, whereas none left is the normal
  // end.
  if (level.end - level.at < 6) return IOResult::Error;
  const uint8_t* p = bytes_.data() + level.at;
  const uint16_t id = static_cast<uint16_t>(p[0] | (p[1] << 8));
  const uint32_t length = p[2] | (p[3] << 8) | (p[4] << 16) | (static_cast<uint32_t>(p[5]) << 24);
  if (length > level.end - level.at - 6) return IOResult::Error;
  // Worked out before the push, which may move the levels and leave the reference to the parent
  // invalid.
  const size_t start = level.at + 6;
  levels_.push_back({start, start + length, start, id});
  return IOResult::Ok;
}

uint16_t MemoryChunkReader::CurChunkID() { return levels_.back().id; }

IOResult MemoryChunkReader::Read(void* buffer, uint32_t count, uint32_t* read) {
  Level& level = levels_.back();
  const size_t available = level.end - level.at;
  // A read past the chunk's end delivers what is left, reports that number and returns Error.
  const size_t n = count < available ? count : available;
  if (n) std::memcpy(buffer, bytes_.data() + level.at, n);
  level.at += n;
  *read = static_cast<uint32_t>(n);
  return n == count ? IOResult::Ok : IOResult::Error;
}

void MemoryChunkReader::CloseChunk() {
  if (levels_.size() < 2) return;
  const size_t end = levels_.back().end;
  levels_.pop_back();
  // The parent resumes behind the chunk however little of it was read.
  levels_.back().at = end;
}

}  // namespace testsupport
