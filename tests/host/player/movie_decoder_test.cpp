// The player's decoder is a reader of outside bytes: what the renderer writes decodes to the frames it was
// given, exactly as FFmpeg decodes them, and a file cut short or grown is refused.
#include "host/player/movie_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/render/little_endian.h"
#include "host/render/movie_file.h"
#include "tests/host/render/movie_frames.h"
#include "tests/support/resident_memory.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

// One container the tests write and read back. The extension of file is what tells WriteMovie the
// container: m.flc and m24.avi pass the same aviBits, so nothing but the name sets them apart.
struct Kind {
  const char* file;
  int aviBits;
  bool sixBits;  // the palette keeps 6 bits a component, read back spread over 0-255
};
// The tests below pick kinds by position: 0 is the FLC, 1 the FLI and 3 the 24-bit AVI. A new kind
// belongs at the end, or those tests would silently run on another format.
const Kind kKinds[] = {{"m.flc", 24, false}, {"m.fli", 24, true}, {"m8.avi", 8, false}, {"m24.avi", 24, false}};

// Gives the colour to expect back after the palette has dropped the low two bits of each
// component. The six bits left are spread by repeating their top two bits at the bottom, so 255
// comes back as 255 and 0 as 0. For example 133 becomes 33, then 132 | 2 = 134.
uint32_t AsStored(const Kind& kind, uint32_t colour) {
  if (!kind.sixBits) return colour;
  uint32_t stored = 0;
  for (int shift : {0, 8, 16}) {
    const uint32_t v = ((colour >> shift) & 0xff) >> 2;
    stored |= ((v << 2) | (v >> 4)) << shift;
  }
  return stored;
}

// Writes the images as one movie in the temporary folder and returns its path. The images must not
// be empty, since the first one sets the size. The name depends on the kind alone, so a second
// call for the same kind in the same folder replaces the first movie.
std::string Written(const TempDir& temp, const Kind& kind, const std::vector<FrameImage>& images, float aspect = 1) {
  MovieFormat format;
  format.width = images[0].width;
  format.height = images[0].height;
  format.aviBitsPerPixel = kind.aviBits;
  format.pixelAspect = aspect;
  // A second has 4800 ticks, so 192 ticks a frame is 25 frames a second, or 40 ms a frame, which
  // the speed test expects back.
  format.ticksPerFrame = 4800 / 25;
  const std::string path = temp.File(kind.file);
  std::string error;
  // An ASSERT can't be used in a function that returns a value, so a failed write is recorded here
  // and the path is returned all the same. The caller's own check on decoding then stops the test.
  EXPECT_TRUE(WriteMovie(path, format, Compressed(images), &error)) << error;
  return path;
}

TEST(MovieDecoder, DecodesWhatTheRendererWritesAtOddAndEvenWidths) {
  TempDir temp;
  for (const Kind& kind : kKinds) {
    // The widths cover rows with and without padding in the AVIs, whose rows are filled up to four
    // bytes. At 24 bits, 33 pixels take 99 bytes and are padded to 100, while 40 pixels take 120
    // and need none. Width 513 is more than a count held in one byte can span.
    for (const auto& size : {std::pair{3, 2}, std::pair{33, 7}, std::pair{40, 9}, std::pair{513, 5}}) {
      SCOPED_TRACE(std::string(kind.file) + " " + std::to_string(size.first));
      const std::vector<FrameImage> images = ChangingFrames(size.first, size.second);
      const std::string path = Written(temp, kind, images);
      DecodedMovie movie;
      std::string error;
      ASSERT_TRUE(DecodeMovieFile(path, true, &movie, &error)) << error;
      EXPECT_EQ(movie.width, size.first);
      EXPECT_EQ(movie.height, size.second);
      ASSERT_EQ(movie.frames, static_cast<int>(images.size()));
      // A FLIC closes with an extra frame that leads from the last picture back to the first, and
      // an AVI has none. That frame is reported by this flag and is not part of movie.frames,
      // which must equal the number of images given.
      EXPECT_EQ(movie.ringFrame, !std::string(kind.file).ends_with(".avi"));
      ASSERT_EQ(movie.pictures.size(), images.size());
      for (size_t f = 0; f < images.size(); ++f) {
        // Wrong pixels are counted and checked once per frame, so a broken frame gives one message
        // instead of one for each pixel.
        int wrong = 0;
        for (size_t p = 0; p < images[f].colour.size(); ++p)
          wrong += movie.pictures[f][p] != AsStored(kind, images[f].colour[p]);
        EXPECT_EQ(wrong, 0) << "frame " << f;
      }
    }
  }
}

TEST(MovieDecoder, TakesSpeedAndPixelAspectFromTheHeaders) {
  TempDir temp;
  const std::vector<FrameImage> images = ChangingFrames(9, 4);
  const struct {
    Kind kind;
    double milliseconds, aspect;
  } cases[] = {{kKinds[0], 40, 1.25}, {kKinds[1], 3 * 1000.0 / 70, 1}, {kKinds[3], 40, 1}};
  for (const auto& c : cases) {
    DecodedMovie movie;
    std::string error;
    ASSERT_TRUE(DecodeMovieFile(Written(temp, c.kind, images, 1.25f), false, &movie, &error)) << error;
    EXPECT_NEAR(movie.millisecondsPerFrame, c.milliseconds, 1e-9) << c.kind.file;
    EXPECT_NEAR(movie.pixelAspect, c.aspect, 1e-9) << c.kind.file;
    // The false passed above asks for the headers' facts without pictures, so none may be
    // returned.
    EXPECT_TRUE(movie.pictures.empty());
  }
}

TEST(MovieDecoder, RefusesAFileCutShortGrownOrChanged) {
  TempDir temp;
  const std::vector<FrameImage> images = ChangingFrames(33, 7);
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.file);
    const std::string bytes = ReadWholeFile(Written(temp, kind, images));
    // Decodes from memory with pictures, so that the compressed data is walked too and not just
    // the headers. Each call starts with a fresh movie and error, so nothing carries over from one
    // damaged copy to the next.
    auto decodes = [](const std::string& b) {
      DecodedMovie movie;
      std::string error;
      return DecodeMovie(reinterpret_cast<const uint8_t*>(b.data()), b.size(), true, &movie, &error);
    };
    ASSERT_TRUE(decodes(bytes));
    // The cuts fall before the first byte, inside the header (an FLC's is 128 bytes), in the
    // middle of the data and one byte short of the end. The last shows that losing a single byte
    // is enough for a refusal.
    for (size_t cut : {size_t{0}, size_t{5}, size_t{100}, bytes.size() / 2, bytes.size() - 1})
      EXPECT_FALSE(decodes(bytes.substr(0, cut))) << "cut at " << cut;
    EXPECT_FALSE(decodes(bytes + std::string(1, '\0')));
    EXPECT_FALSE(decodes(bytes + std::string(16, 'x')));
    // Every single byte changed decodes or is refused, never overruns (the sanitizer build watches).
    for (size_t at = 0; at < bytes.size(); at += 7) {
      // Each round starts from the intact bytes, so exactly one byte differs. The XOR mask is not
      // zero, so the byte is sure to change.
      std::string changed = bytes;
      changed[at] = static_cast<char>(changed[at] ^ 0xA5);
      // The result is dropped on purpose: a changed pixel may still decode, while a changed length
      // may not. The test asks just that the call returns without touching memory outside its
      // buffers.
      decodes(changed);
    }
  }
}

TEST(MovieDecoder, RefusesPacketsThatRunPastTheirLine) {
  TempDir temp;
  const std::vector<FrameImage> images = ChangingFrames(9, 4);
  std::string bytes = ReadWholeFile(Written(temp, kKinds[0], images));
  // The first frame: header 128, frame chunk 16, palette chunk 6 + 2 + 2 + 768, then the byte run's first
  // line: its packet count, then a packet; make that packet a run longer than the line.
  const size_t firstPacket = 128 + 16 + 778 + 6 + 1;
  // The offset adds up to 929. A run of 100 can't fit a line of 9 pixels, and since the file keeps
  // its length, the size checks still pass and the packet check itself has to refuse it. The
  // message counts frames from 1.
  bytes[firstPacket] = 100;
  DecodedMovie movie;
  std::string error;
  EXPECT_FALSE(DecodeMovie(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), true, &movie, &error));
  EXPECT_EQ(error, "frame 1: a byte run packet runs past its line");
}

TEST(MovieDecoder, DecodesEveryFrameAsFfmpegDoes) {
  if (!testing_support::HaveProgram("ffmpeg"))
    GTEST_SKIP() << "ffmpeg is not installed (scripts/setup installs it); the decoder is not compared with it";
  TempDir temp;
  for (const Kind& kind : kKinds) {
    for (const auto& size : {std::pair{33, 7}, std::pair{320, 240}}) {
      SCOPED_TRACE(std::string(kind.file) + " " + std::to_string(size.first));
      const std::vector<FrameImage> images = ChangingFrames(size.first, size.second);
      const std::string path = Written(temp, kind, images);
      DecodedMovie movie;
      std::string error;
      ASSERT_TRUE(DecodeMovieFile(path, true, &movie, &error)) << error;
      std::string raw;
      // The frame limit keeps a FLIC's closing ring frame out of the raw output, which would
      // otherwise no longer match movie.frames.
      ASSERT_EQ(testing_support::RunProgram({"ffmpeg", "-v", "error", "-i", path, "-frames:v",
                                             std::to_string(movie.frames), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                                            &raw),
                0);
      const size_t pixels = static_cast<size_t>(movie.width) * movie.height;
      // Raw rgb24 has no header or row padding, so the size must be exact: 33 by 7 pixels make 693
      // bytes a frame. This also guards the pointer arithmetic below.
      ASSERT_EQ(raw.size(), pixels * 3 * movie.frames);
      for (int f = 0; f < movie.frames; ++f) {
        int wrong = 0;
        for (size_t p = 0; p < pixels; ++p) {
          const auto* rgb = reinterpret_cast<const uint8_t*>(raw.data()) + (f * pixels + p) * 3;
          // The decoder's pictures hold red in the lowest byte, then green, then blue, so the
          // three bytes are packed in that order before comparing.
          wrong += movie.pictures[f][p] != static_cast<uint32_t>(rgb[0] | (rgb[1] << 8) | (rgb[2] << 16));
        }
        EXPECT_EQ(wrong, 0) << "frame " << f;
      }
    }
  }
}

// The same reader serves the renderer's tests held to what the renderer writes: what another program may
// well write plays, but is refused as the renderer's.
TEST(MovieDecoder, HeldToWhatTheRendererWritesItRefusesWhatOthersMayWrite) {
  TempDir temp;
  const std::vector<FrameImage> images = ChangingFrames(9, 4);
  // Reads the same file twice, first as a player would and then with asWritten set, and returns
  // both verdicts. The error handed out is that of the second, stricter reading; the first one's
  // is dropped.
  auto both = [](const std::string& path, std::string* asWrittenError) {
    DecodedMovie movie;
    std::string error;
    const bool plays = DecodeMovieFile(path, false, &movie, &error);
    DecodeOptions options;
    options.asWritten = true;
    const bool written = DecodeMovieFile(path, options, &movie, asWrittenError);
    return std::pair{plays, written};
  };
  std::string why;
  // A FLIC with a chunk of another program after its frames.
  const std::string flic = Written(temp, kKinds[0], images);
  EXPECT_EQ(both(flic, &why), std::pair(true, true)) << why;
  Bytes bytes;
  for (const uint8_t b : ReadWholeFile(flic)) bytes.push_back(b);
  // The foreign chunk is 16 bytes and its size field counts itself: 4 for the size, 2 for the type
  // and 10 zeros.
  AppendU32(&bytes, 16);
  AppendU16(&bytes, 0xF100);
  for (int i = 0; i < 10; ++i) AppendU8(&bytes, 0);
  // The first four bytes of a FLIC hold the length of the whole file. Without this update the file
  // would be refused as grown, even for playing, and the foreign chunk would not be what is
  // tested.
  PutU32(&bytes, 0, static_cast<uint32_t>(bytes.size()));
  WriteWholeFile(flic, std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(both(flic, &why), std::pair(true, false));
  EXPECT_EQ(why, "the chunk at byte " + std::to_string(bytes.size() - 16) + " is no frame");
  // An AVI without its index.
  const std::string avi = Written(temp, kKinds[3], images);
  EXPECT_EQ(both(avi, &why), std::pair(true, true)) << why;
  std::string riff = ReadWholeFile(avi);
  // The search runs from the end because the index follows the frames, and pixel data before it
  // could hold the same four letters by chance.
  const size_t index = riff.rfind("idx1");
  ASSERT_NE(index, std::string::npos);
  riff.resize(index);
  Bytes size;
  // The RIFF size leaves out the first 8 bytes, its own tag and size. It must match the shortened
  // file, so that the absent index is the one thing left to object to.
  AppendU32(&size, static_cast<uint32_t>(riff.size() - 8));
  riff.replace(4, 4, std::string(size.begin(), size.end()));
  WriteWholeFile(avi, riff);
  EXPECT_EQ(both(avi, &why), std::pair(true, false));
  EXPECT_EQ(why, "the AVI has no index");
}

// An uncompressed AVI of that many frames, its frames' bytes left as holes: gigabytes on no disk.
void WriteSparseAvi(const std::string& path, uint32_t width, uint32_t height, uint32_t frames) {
  // Rows are rounded up to four bytes: a width of 4096 takes 12288 bytes and needs no padding, so
  // a frame of 4096 by 4096 is 50331648 bytes.
  const uint32_t frameBytes = ((width * 3 + 3) & ~3u) * height;
  Bytes strl, hdrl, head;
  AppendFourCC(&strl, "strl");
  AppendFourCC(&strl, "strh");
  AppendU32(&strl, 56);
  AppendFourCC(&strl, "vids");
  for (int i = 4; i < 56; i += 4) AppendU32(&strl, i == 20 ? 1 : i == 24 ? 25 : 0);  // scale 1, rate 25
  AppendFourCC(&strl, "strf");
  AppendU32(&strl, 40);
  for (uint32_t v : {40u, width, height}) AppendU32(&strl, v);
  AppendU16(&strl, 1);
  AppendU16(&strl, 24);
  for (int i = 16; i < 40; i += 4) AppendU32(&strl, 0);
  AppendFourCC(&hdrl, "hdrl");
  AppendFourCC(&hdrl, "avih");
  AppendU32(&hdrl, 56);
  // Offset 0 holds the microseconds per frame, 40000 for 25 frames a second, in step with the
  // stream's rate. Offset 16 holds the number of frames.
  for (int i = 0; i < 56; i += 4) AppendU32(&hdrl, i == 0 ? 40000 : i == 16 ? frames : 0);
  AppendFourCC(&hdrl, "LIST");
  AppendU32(&hdrl, static_cast<uint32_t>(strl.size()));
  hdrl.insert(hdrl.end(), strl.begin(), strl.end());
  // The list's size counts its own "movi" tag and an 8-byte header for each frame. It is worked
  // out in 64 bits but stored in 32, so at 4096 by 4096 the file can have 85 frames, not 86.
  const uint64_t movi = 4 + uint64_t{frames} * (8 + frameBytes);
  AppendFourCC(&head, "RIFF");
  AppendU32(&head, static_cast<uint32_t>(4 + 8 + hdrl.size() + 8 + movi));
  AppendFourCC(&head, "AVI ");
  AppendFourCC(&head, "LIST");
  AppendU32(&head, static_cast<uint32_t>(hdrl.size()));
  head.insert(head.end(), hdrl.begin(), hdrl.end());
  AppendFourCC(&head, "LIST");
  AppendU32(&head, static_cast<uint32_t>(movi));
  AppendFourCC(&head, "movi");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(head.data(), 1, head.size(), file);
  for (uint32_t f = 0; f < frames; ++f) {
    const uint8_t chunk[8] = {'0',
                              '0',
                              'd',
                              'b',
                              static_cast<uint8_t>(frameBytes),
                              static_cast<uint8_t>(frameBytes >> 8),
                              static_cast<uint8_t>(frameBytes >> 16),
                              static_cast<uint8_t>(frameBytes >> 24)};
    // head ends right after the "movi" tag, so chunk f starts f whole chunks later. Only the
    // 8-byte headers are written; the seeks skip the pictures and leave them as holes.
    std::fseek(file, static_cast<long>(head.size() + uint64_t{f} * (8 + frameBytes)), SEEK_SET);
    std::fwrite(chunk, 1, 8, file);
  }
  std::fclose(file);
  // The last picture has no chunk after it to stretch the file, so the length is set here. The 4
  // taken off is the "movi" tag, which both head and movi count.
  std::filesystem::resize_file(path, head.size() + movi - 4);
}

using testing_support::ResidentBytes;

// check-paths reads a movie of gigabytes as a stream: its frames are counted from their chunks, and what
// it holds meanwhile is about nothing.
TEST(MovieDecoder, AMovieOfGigabytesIsReadAsAStream) {
  TempDir temp;
  const std::string path = temp.File("huge.avi");
  WriteSparseAvi(path, 4096, 4096, 80);  // 4 GB
  // The 80 pictures alone come to exactly 15 << 28 bytes, and the headers push the file above it.
  // This also stops the test if the helper failed to write the file.
  ASSERT_GT(std::filesystem::file_size(path), uint64_t{15} << 28);
  const size_t before = ResidentBytes();
  DecodedMovie movie;
  std::string error;
  ASSERT_TRUE(DecodeMovieFile(path, false, &movie, &error)) << error;
  EXPECT_EQ(movie.frames, 80);
  EXPECT_EQ(movie.width, 4096);
  // The growth allowed is 16 MiB, less than one 48 MiB picture, so a reader that loads even a
  // single frame fails. The min keeps the unsigned difference from wrapping when memory has shrunk
  // since the first reading.
  EXPECT_LT(ResidentBytes() - std::min(before, ResidentBytes()), size_t{16} << 20);
  // A path that names no regular file is refused as such.
  EXPECT_FALSE(DecodeMovieFile(temp.File("nowhere.avi"), false, &movie, &error));
  EXPECT_EQ(error, "cannot be opened");
  EXPECT_FALSE(DecodeMovieFile(temp.path().string(), false, &movie, &error));
  EXPECT_EQ(error, "cannot be opened: it is a folder");
}

}  // namespace
}  // namespace host
