// The movie files byte by byte: every header field, reserved bytes left zero, chunk headers and offsets
// where the formats put them.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/render/movie_file.h"
#include "tests/host/render/movie_frames.h"
#include "tests/support/movie_reader.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Little-endian: the bytes 12 AF read as 0xAF12. Neither reader checks the range, so callers need
// the size established first.
unsigned U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return U16(b, at) | (static_cast<uint32_t>(U16(b, at + 2)) << 16);
}
std::string Code(const std::vector<uint8_t>& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

class MovieLayout : public ::testing::Test {
 protected:
  // Two different frames of 3 x 2 at 25 frames per second, written as `name`.
  std::vector<uint8_t> Write(const std::string& name, int aviBits = 24, float aspect = 1.0f) {
    std::vector<FrameImage> images = ChangingFrames(3, 2);
    // ChangingFrames gives six images, so this takes numbers 0 and 4. The list copies both before
    // the assignment replaces the vector they come from.
    images = {images.front(), images[images.size() - 2]};  // the first and the noisy one
    MovieFormat format;
    format.width = 3;
    format.height = 2;
    // 192 ticks at 25 frames per second means 4800 ticks to the second.
    format.ticksPerFrame = 192;
    format.pixelAspect = aspect;
    format.aviBitsPerPixel = aviBits;
    const std::string path = (dir_ / name).string();
    std::string error;
    // ASSERT_TRUE would not compile here, as it returns without a value and this method returns
    // the file's bytes.
    EXPECT_TRUE(WriteMovie(path, format, Compressed(images), &error)) << error;
    return testing_support::ReadWholeFile(path);
  }
  TempDir temp_;
  fs::path dir_ = temp_.path();
};

TEST_F(MovieLayout, FlicHeaderAndChunksSitWhereTheFormatPutsThem) {
  const struct {
    const char* name;
    // The speed is in milliseconds for FLC and in seventieths of a second for FLI, where 70 / 25 =
    // 2.8 is rounded to 3.
    unsigned type, flags, speed, palette;
  } kinds[] = {{"m.flc", 0xAF12, 3, 40, 4}, {"m.fli", 0xAF11, 0, 3, 11}};  // 1/25 s: 40 ms, 2.8 seventieths
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const std::vector<uint8_t> b = Write(kind.name, 24, 0.75f);
    const bool flc = kind.type == 0xAF12;
    ASSERT_GT(b.size(), 128u);
    EXPECT_EQ(U32(b, 0), b.size());
    EXPECT_EQ(U16(b, 4), kind.type);
    EXPECT_EQ(U16(b, 6), 2u) << "two frames, the ring frame not counted";
    EXPECT_EQ(U16(b, 8), 3u);
    EXPECT_EQ(U16(b, 10), 2u);
    EXPECT_EQ(U16(b, 12), 8u);
    EXPECT_EQ(U16(b, 14), kind.flags);
    EXPECT_EQ(U32(b, 16), kind.speed);
    EXPECT_EQ(U16(b, 38), flc ? 4u : 0u) << "pixels 3/4 as wide as tall: a square is 4 across, 3 down";
    EXPECT_EQ(U16(b, 40), flc ? 3u : 0u);
    EXPECT_EQ(U32(b, 80), flc ? 128u : 0u);
    // The gaps left out are the pixel aspect at 38 to 41 and the two frame offsets at 80 to 87.
    for (size_t at = 20; at < 128; ++at)
      if (at < 38 || (at >= 42 && at < 80) || at >= 88) {
        EXPECT_EQ(b[at], 0) << "reserved byte " << at;
      }

    // Frame chunks: the first with the whole palette and the whole frame, a delta, the ring frame.
    std::vector<size_t> frames;
    // Each chunk starts with its own size, which leads to the next one. The size is asserted to be
    // at least 16 first, since a zero would keep the loop in place forever.
    for (size_t at = 128; at < b.size(); at += U32(b, at)) {
      ASSERT_GE(U32(b, at), 16u);
      ASSERT_EQ(U32(b, at) % 2, 0u);
      EXPECT_EQ(U16(b, at + 4), 0xF1FAu);
      for (size_t k = 8; k < 16; ++k) EXPECT_EQ(b[at + k], 0) << "frame chunk reserved byte " << k;
      // Subchunks follow the 16-byte frame header, and their number stands at offset 6 of it.
      for (size_t sub = at + 16, n = 0; n < U16(b, at + 6); ++n, sub += U32(b, sub)) EXPECT_EQ(U32(b, sub) % 2, 0u);
      frames.push_back(at);
    }
    ASSERT_EQ(frames.size(), 3u);
    if (flc) {
      EXPECT_EQ(U32(b, 84), frames[1]) << "frame 2 follows frame 1";
    }
    const size_t palette = frames[0] + 16;
    EXPECT_EQ(U16(b, frames[0] + 6), 2u);
    // Size and type take 6 bytes, the packet count 2, the skip and set counts one each, and 256
    // colours of three bytes 768: 778 in all, which is where the next chunk starts.
    EXPECT_EQ(U32(b, palette), 6u + 2 + 2 + 768);
    EXPECT_EQ(U16(b, palette + 4), kind.palette);
    EXPECT_EQ(U16(b, palette + 6), 1u) << "one packet";
    EXPECT_EQ(b[palette + 8], 0) << "skipping none";
    EXPECT_EQ(b[palette + 9], 0) << "setting all 256";
    for (size_t i = 0; i < 768 && !flc; ++i) EXPECT_LE(b[palette + 10 + i], 63) << "a 64-level component";
    EXPECT_EQ(U16(b, palette + 778 + 4), 15u) << "the first frame whole";
  }
}

TEST_F(MovieLayout, AviHeadersHoldEveryFieldInOrder) {
  for (int bits : {24, 8}) {
    SCOPED_TRACE(bits);
    const std::vector<uint8_t> b = Write("m.avi", bits);
    // Rows are padded to a multiple of four bytes: three pixels take 9 bytes at 24 bits, stored as
    // 12, and 3 bytes at 8 bits, stored as 4.
    const uint32_t stride = bits == 24 ? 12 : 4, frameBytes = stride * 2;
    // At 8 bits the 40-byte bitmap header is followed by 256 palette entries of four bytes.
    const uint32_t strf = bits == 24 ? 40 : 40 + 1024;
    // List sizes count their four-letter code but not the 8 bytes before it. At 24 bits strl is
    // 116, hdrl 192 and movi 68, so the file has 328 bytes; at 8 bits they are 1140, 1216 and 36,
    // and the file has 1320.
    const uint32_t strl = 4 + 8 + 56 + 8 + strf, hdrl = 4 + 8 + 56 + 8 + strl;
    const uint32_t movi = 4 + 2 * (8 + frameBytes);
    ASSERT_EQ(b.size(), 12 + 8 + hdrl + 8 + movi + 8 + 32);

    EXPECT_EQ(Code(b, 0), "RIFF");
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(Code(b, 8), "AVI ");
    EXPECT_EQ(Code(b, 12), "LIST");
    EXPECT_EQ(U32(b, 16), hdrl);
    EXPECT_EQ(Code(b, 20), "hdrl");
    EXPECT_EQ(Code(b, 24), "avih");
    EXPECT_EQ(U32(b, 28), 56u);
    // In order: microseconds per frame, bytes per second, padding, the flag for an index, frames,
    // initial frames, streams, buffer size, width, height and four reserved fields.
    const uint32_t avih[] = {40000, frameBytes * 25, 0, 0x10, 2, 0, 1, frameBytes, 3, 2, 0, 0, 0, 0};
    for (size_t i = 0; i < 14; ++i) EXPECT_EQ(U32(b, 32 + 4 * i), avih[i]) << "avih field " << i;

    EXPECT_EQ(Code(b, 88), "LIST");
    EXPECT_EQ(U32(b, 92), strl);
    EXPECT_EQ(Code(b, 96), "strl");
    EXPECT_EQ(Code(b, 100), "strh");
    EXPECT_EQ(U32(b, 104), 56u);
    EXPECT_EQ(Code(b, 108), "vids");
    EXPECT_EQ(U32(b, 112), 0u) << "handler";
    EXPECT_EQ(U32(b, 116), 0u) << "flags";
    EXPECT_EQ(U32(b, 120), 0u) << "priority and language";
    // Scale 1 and rate 25 give the frame rate, 2 is the length in frames, and all bits set in the
    // quality field means the default.
    const uint32_t strh[] = {0, 1, 25, 0, 2, frameBytes, 0xFFFFFFFF, 0};  // initial frames ... sample size
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(U32(b, 124 + 4 * i), strh[i]) << "strh field " << i;
    // Left, top, right and bottom, as 16-bit values unlike the fields before them.
    const unsigned frame[] = {0, 0, 3, 2};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(U16(b, 156 + 2 * i), frame[i]) << "frame rectangle " << i;

    EXPECT_EQ(Code(b, 164), "strf");
    EXPECT_EQ(U32(b, 168), strf);
    EXPECT_EQ(U32(b, 172), 40u);
    EXPECT_EQ(U32(b, 176), 3u);
    EXPECT_EQ(U32(b, 180), 2u) << "positive: rows from the bottom";
    EXPECT_EQ(U16(b, 184), 1u);
    EXPECT_EQ(U16(b, 186), static_cast<unsigned>(bits));
    const uint32_t info[] = {0, frameBytes, 0, 0, bits == 8 ? 256u : 0u, 0};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(U32(b, 188 + 4 * i), info[i]) << "bitmap info field " << i;
    // Entries start at 172 + 40 = 212 and are four bytes each, the fourth being reserved.
    for (size_t i = 0; i < 256 && bits == 8; ++i) EXPECT_EQ(b[212 + 4 * i + 3], 0) << "palette entry " << i;

    // The hdrl list's contents begin at byte 20, so this is the first byte after them: 212 at 24
    // bits, 1236 at 8.
    const size_t list = 20 + hdrl;
    EXPECT_EQ(Code(b, list), "LIST");
    EXPECT_EQ(U32(b, list + 4), movi);
    EXPECT_EQ(Code(b, list + 8), "movi");
    for (size_t f = 0; f < 2; ++f) {
      EXPECT_EQ(Code(b, list + 12 + f * (8 + frameBytes)), "00db");
      EXPECT_EQ(U32(b, list + 16 + f * (8 + frameBytes)), frameBytes);
    }
    const size_t index = list + 8 + movi;
    EXPECT_EQ(Code(b, index), "idx1");
    EXPECT_EQ(U32(b, index + 4), 32u);
    for (size_t f = 0; f < 2; ++f) {
      EXPECT_EQ(Code(b, index + 8 + 16 * f), "00db");
      EXPECT_EQ(U32(b, index + 12 + 16 * f), 0x10u) << "a key frame";
      // Offsets are relative to the 'movi' code and not to the file: 4 and 36 at 24 bits, 4 and 20
      // at 8 bits.
      EXPECT_EQ(U32(b, index + 16 + 16 * f), 4 + f * (8 + frameBytes)) << "from the 'movi' code";
      EXPECT_EQ(U32(b, index + 20 + 16 * f), frameBytes);
    }
  }
}

}  // namespace
}  // namespace host
