/*
 * Writes nested chunks into a byte vector and reads them back, against a fixed layout and with
 * damaged or misused input. A chunk is a six-byte header, a 16-bit id and a 32-bit length,
 * followed by its payload; the length leaves out the chunk's own header but counts those of the
 * chunks inside. Reads and writes act on the innermost open chunk, so opens and closes must pair
 * up.
 */
#include "host/core/chunk_io.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using host::ChunkBufferReader;
using host::ChunkBufferWriter;

// Gives 28 bytes: 10 for chunk 10066 and 18 for chunk 7, whose payload of 12 is chunk 8 with its
// header (10) and the u16. The u16 follows chunk 8, so a reader must close 8 to reach it.
std::vector<uint8_t> Nested() {
  std::vector<uint8_t> bytes;
  ChunkBufferWriter w(&bytes);
  w.BeginChunk(10066);
  w.Write("abcd", 4, nullptr);
  w.EndChunk();
  w.BeginChunk(7);
  w.BeginChunk(8);
  w.PutU32(0xdeadbeef);
  w.EndChunk();
  w.PutU16(0x0102);
  w.EndChunk();
  return bytes;
}

TEST(ChunkIo, LittleEndianLayoutAndNestedRoundTrip) {
  std::vector<uint8_t> bytes = Nested();
  const uint8_t expected[] = {0x52, 0x27, 4,  0, 0, 0, 'a',  'b',  'c',  'd',  // 10066, length 4
                              7,    0,    12, 0, 0, 0,                         // 7 holds 8 and a u16
                              8,    0,    4,  0, 0, 0, 0xef, 0xbe, 0xad, 0xde, 0x02, 0x01};
  ASSERT_EQ(bytes.size(), sizeof expected);
  EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof expected), 0);
  EXPECT_EQ(Nested(), bytes);  // deterministic

  ChunkBufferReader r(bytes.data(), bytes.size());
  EXPECT_EQ(r.CurChunkID(), 0);
  ASSERT_EQ(r.OpenChunk(), IOResult::Ok);
  EXPECT_EQ(r.CurChunkID(), 10066);
  r.CloseChunk();  // skipped unread
  ASSERT_EQ(r.OpenChunk(), IOResult::Ok);
  EXPECT_EQ(r.CurChunkID(), 7);
  ASSERT_EQ(r.OpenChunk(), IOResult::Ok);
  uint32_t v = 0;
  EXPECT_TRUE(r.GetU32(&v));
  EXPECT_EQ(v, 0xdeadbeefu);
  // Chunk 8 is used up, which is End and not Error, even though its parent still has two bytes.
  EXPECT_EQ(r.OpenChunk(), IOResult::End);
  r.CloseChunk();
  EXPECT_EQ(r.CurChunkID(), 7);
  uint16_t s = 0;
  EXPECT_TRUE(r.GetU16(&s));
  EXPECT_EQ(s, 0x0102);
  r.CloseChunk();
  EXPECT_EQ(r.OpenChunk(), IOResult::End);
  r.CloseChunk();  // at the top: harmless
  EXPECT_EQ(r.OpenChunk(), IOResult::End);
}

TEST(ChunkIo, ReadingMoreThanTheChunkHoldsIsAnErrorAndStopsAtItsEnd) {
  std::vector<uint8_t> bytes = Nested();
  ChunkBufferReader r(bytes.data(), bytes.size());
  char buffer[16];
  // The dashes make any byte written beyond the chunk's end visible.
  std::memset(buffer, '-', sizeof buffer);
  uint32_t got = 99;
  EXPECT_EQ(r.Read(buffer, 1, &got), IOResult::Error);  // no chunk open
  EXPECT_EQ(got, 0u);
  ASSERT_EQ(r.OpenChunk(), IOResult::Ok);
  EXPECT_EQ(r.Read(buffer, 3, &got), IOResult::Ok);
  EXPECT_EQ(got, 3u);
  // Only one of the four bytes is left: it is delivered and counted, and the call still fails.
  EXPECT_EQ(r.Read(buffer + 3, 10, &got), IOResult::Error);
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(std::string(buffer, 5), "abcd-");  // nothing of the next chunk
  EXPECT_EQ(r.Read(buffer, 1, nullptr), IOResult::Error);
  r.CloseChunk();
  ASSERT_EQ(r.OpenChunk(), IOResult::Ok);
  EXPECT_EQ(r.CurChunkID(), 7);
}

TEST(ChunkIo, DamagedHeadersAreErrors) {
  std::vector<uint8_t> bytes = Nested();
  // Both cuts fall inside the first six-byte header.
  for (size_t cut : {1, 5}) {
    ChunkBufferReader r(bytes.data(), cut);
    EXPECT_EQ(r.OpenChunk(), IOResult::Error) << cut;
  }
  // A payload cut short.
  ChunkBufferReader shortened(bytes.data(), 9);
  // Nine bytes are the header and three of the four payload bytes it promises.
  EXPECT_EQ(shortened.OpenChunk(), IOResult::Error);
  // An inner chunk claiming more than its parent holds.
  std::vector<uint8_t> bad = bytes;
  // Index 18 is the low byte of chunk 8's length: 10 for the first chunk, 6 for chunk 7's header,
  // 2 for chunk 8's id. After chunk 8's header its parent has only 6 bytes left, so 9 cannot fit.
  bad[10 + 6 + 2] = 9;  // chunk 8 says 9 bytes inside a parent of 12
  ChunkBufferReader r(bad.data(), bad.size());
  r.OpenChunk();
  r.CloseChunk();
  ASSERT_EQ(r.OpenChunk(), IOResult::Ok);
  EXPECT_EQ(r.OpenChunk(), IOResult::Error);
  ChunkBufferReader none(nullptr, 10);
  EXPECT_EQ(none.OpenChunk(), IOResult::End);
}

TEST(ChunkIo, AGuestWriterStaysInsideItsOwnChunks) {
  std::vector<uint8_t> bytes;
  ChunkBufferWriter w(&bytes);
  uint32_t written = 7;
  EXPECT_EQ(w.Write("x", 1, &written), IOResult::Error);  // outside every chunk
  EXPECT_EQ(written, 0u);
  w.BeginChunk(1);
  // With the floor at depth 1, writing or closing needs a chunk opened above that depth.
  w.SetFloor(w.Depth());
  EXPECT_EQ(w.Write("x", 1, nullptr), IOResult::Error);  // the host's chunk, not the guest's
  w.EndChunk();                                          // cannot close the host's chunk
  EXPECT_EQ(w.Depth(), 1);
  w.BeginChunk(2);
  EXPECT_EQ(w.Write("yz", 2, &written), IOResult::Ok);
  EXPECT_EQ(written, 2u);
  w.BeginChunk(3);  // left open by the guest
  // Closes chunks 3 and 2 and leaves the host's own open; the floor must then drop to 0 before
  // EndChunk can close that one.
  w.CloseDownTo(1);
  w.SetFloor(0);
  w.EndChunk();
  EXPECT_EQ(w.Depth(), 0);
  ChunkBufferReader r(bytes.data(), bytes.size());
  ASSERT_EQ(r.OpenChunk(), IOResult::Ok);
  // Chunk 2's header and two bytes, then the header of the empty chunk 3 within it, make 14.
  EXPECT_EQ(r.Remaining(), 6u + 2 + 6);
  r.CloseChunk();
  EXPECT_EQ(r.Remaining(), 0u);
}

}  // namespace
