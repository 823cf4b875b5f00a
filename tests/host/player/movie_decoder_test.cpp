// The player's decoder is a reader of outside bytes: what the renderer writes decodes to the frames it was
// given, exactly as FFmpeg decodes them, and a file cut short or grown is refused.
#include "host/player/movie_decoder.h"

#include <gtest/gtest.h>

#include "host/render/movie_file.h"
#include "tests/host/render/movie_frames.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

// One output format the tests run through. Only the file name differs between m.flc and m24.avi,
// so it is the name that picks the container.
struct Kind {
  const char* file;
  int aviBits;
  bool sixBits;  // the palette keeps 6 bits a component, read back spread over 0-255
};
// The order counts: tests below pick entries by index, and the damaged packet test needs a FLIC
// with the layout of m.flc at index 0.
const Kind kKinds[] = {{"m.flc", 24, false}, {"m.fli", 24, true}, {"m8.avi", 8, false}, {"m24.avi", 24, false}};

// Gives the colour a decoder should return for one that was written. Kinds with full palettes give
// it back unchanged; for the .fli each of the three components is cut to 6 bits and widened again.
uint32_t AsStored(const Kind& kind, uint32_t colour) {
  if (!kind.sixBits) return colour;
  uint32_t stored = 0;
  for (int shift : {0, 8, 16}) {
    // 129 becomes 32 here and comes back as 128 | 2 = 130. Repeating the top bits at the bottom
    // keeps the ends of the range: 255 becomes 63 and then 252 | 3 = 255.
    const uint32_t v = ((colour >> shift) & 0xff) >> 2;
    stored |= ((v << 2) | (v >> 4)) << shift;
  }
  return stored;
}

// Writes the images as one movie and returns its path. The size comes from the first image, so the
// list must not be empty. A failed write is only recorded here, because ASSERT cannot be used in a
// function that returns a value; the caller's decode then fails too.
std::string Written(const TempDir& temp, const Kind& kind, const std::vector<FrameImage>& images, float aspect = 1) {
  MovieFormat format;
  format.width = images[0].width;
  format.height = images[0].height;
  format.aviBitsPerPixel = kind.aviBits;
  format.pixelAspect = aspect;
  // 4800 ticks make a second, so this is 192 ticks, or 40 ms a frame.
  format.ticksPerFrame = 4800 / 25;
  const std::string path = temp.File(kind.file);
  std::string error;
  EXPECT_TRUE(WriteMovie(path, format, Compressed(images), &error)) << error;
  return path;
}

TEST(MovieDecoder, DecodesWhatTheRendererWritesAtOddAndEvenWidths) {
  TempDir temp;
  for (const Kind& kind : kKinds) {
    // An AVI row is padded to a multiple of 4 bytes: at 24 bits, width 33 takes 99 bytes and one
    // of padding, while width 40 takes 120 and none. A line of 513 pixels is longer than one byte
    // run packet can cover.
    for (const auto& size : {std::pair{3, 2}, std::pair{33, 7}, std::pair{40, 9}, std::pair{513, 5}}) {
      SCOPED_TRACE(std::string(kind.file) + " " + std::to_string(size.first));
      const std::vector<FrameImage> images = ChangingFrames(size.first, size.second);
      const std::string path = Written(temp, kind, images);
      DecodedMovie movie;
      std::string error;
      // The true asks for the pictures as well as the header values.
      ASSERT_TRUE(DecodeMovieFile(path, true, &movie, &error)) << error;
      EXPECT_EQ(movie.width, size.first);
      EXPECT_EQ(movie.height, size.second);
      ASSERT_EQ(movie.frames, static_cast<int>(images.size()));
      // Only the FLIC kinds end with a ring frame. It is reported by this flag and not counted in
      // frames.
      EXPECT_EQ(movie.ringFrame, !std::string(kind.file).ends_with(".avi"));
      ASSERT_EQ(movie.pictures.size(), images.size());
      for (size_t f = 0; f < images.size(); ++f) {
        // Mismatches are counted so that a bad frame gives one failure instead of one for each
        // pixel.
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
  // All three are written with 40 ms and an aspect of 1.25. The .fli counts its speed in 1/70 s,
  // so 2.8 units become 3, about 42.86 ms; it and the AVI read back with an aspect of 1.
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
    EXPECT_TRUE(movie.pictures.empty());
  }
}

TEST(MovieDecoder, RefusesAFileCutShortGrownOrChanged) {
  TempDir temp;
  const std::vector<FrameImage> images = ChangingFrames(33, 7);
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.file);
    const std::string bytes = ReadWholeFile(Written(temp, kind, images));
    // Reports only whether the bytes were accepted; the movie and the reason are dropped.
    auto decodes = [](const std::string& b) {
      DecodedMovie movie;
      std::string error;
      return DecodeMovie(reinterpret_cast<const uint8_t*>(b.data()), b.size(), true, &movie, &error);
    };
    // The untouched bytes must decode first, or the refusals below would prove nothing.
    ASSERT_TRUE(decodes(bytes));
    // The cuts leave an empty file, two that end inside a FLIC's 128 byte header, one half and one
    // that lacks just its last byte.
    for (size_t cut : {size_t{0}, size_t{5}, size_t{100}, bytes.size() / 2, bytes.size() - 1})
      EXPECT_FALSE(decodes(bytes.substr(0, cut))) << "cut at " << cut;
    EXPECT_FALSE(decodes(bytes + std::string(1, '\0')));
    EXPECT_FALSE(decodes(bytes + std::string(16, 'x')));
    // Every single byte changed decodes or is refused, never overruns (the sanitizer build watches).
    for (size_t at = 0; at < bytes.size(); at += 7) {
      // A new copy each time, so just one byte differs from the good file.
      std::string changed = bytes;
      changed[at] = static_cast<char>(changed[at] ^ 0xA5);
      // The answer is ignored, since a changed pixel can still make a valid movie while a changed
      // length may not.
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
  // A positive count repeats one pixel, here 100 times on a line of 9. The byte is replaced in
  // place, so the file size still agrees with the header.
  bytes[firstPacket] = 100;
  DecodedMovie movie;
  std::string error;
  EXPECT_FALSE(DecodeMovie(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), true, &movie, &error));
  // The exact text shows that the packet check refused the file and not some other one. Frames are
  // counted from 1 in messages.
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
      // The frame limit leaves out the ring frame, which FFmpeg would otherwise decode as one more
      // picture of a FLIC.
      ASSERT_EQ(testing_support::RunProgram({"ffmpeg", "-v", "error", "-i", path, "-frames:v",
                                             std::to_string(movie.frames), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                                            &raw),
                0);
      const size_t pixels = static_cast<size_t>(movie.width) * movie.height;
      ASSERT_EQ(raw.size(), pixels * 3 * movie.frames);
      for (int f = 0; f < movie.frames; ++f) {
        int wrong = 0;
        for (size_t p = 0; p < pixels; ++p) {
          // Frames follow each other without gaps, 3 bytes a pixel: at 33 x 7, pixel 2 of frame 1
          // starts at (231 + 2) * 3 = 699.
          const auto* rgb = reinterpret_cast<const uint8_t*>(raw.data()) + (f * pixels + p) * 3;
          // Red is the low byte. AsStored is not needed here, because both sides decoded the same
          // file; the .fli components must be widened just as FFmpeg does it.
          wrong += movie.pictures[f][p] != static_cast<uint32_t>(rgb[0] | (rgb[1] << 8) | (rgb[2] << 16));
        }
        EXPECT_EQ(wrong, 0) << "frame " << f;
      }
    }
  }
}

}  // namespace
}  // namespace host
