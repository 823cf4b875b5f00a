/*
 * Writes FLIC movies into a temporary folder, reads them back with the test support's own reader
 * and compares header fields, chunk kinds and pixels with the frames that went in. Most tests take
 * the path of pictures, run-length frames, WriteMovie and ReadFlic, while the threading test
 * drives FlicFileWriter directly with palette indices: Open, then frames singly or in batches,
 * then Finish. A movie that succeeds holds one frame more than it was given, the ring frame, which
 * the header does not count. A movie that fails must leave no file behind. The last tests check
 * the pure conversions from path to type, from ticks to speed and from aspect to ratio.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "host/render/flic_file.h"
#include "host/render/movie_file.h"
#include "tests/host/render/movie_frames.h"
#include "tests/support/movie_reader.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

class FlicTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  TempDir temp_;
  fs::path dir_ = temp_.path();
};

// Compares channel by channel, so errors in different channels do not add up. With a tolerance of
// 0 the channels must be equal.
bool CloseColour(PixelColor a, PixelColor b, unsigned tolerance) {
  auto d = [](unsigned x, unsigned y) { return x > y ? x - y : y - x; };
  return d(RedOf(a), RedOf(b)) <= tolerance && d(GreenOf(a), GreenOf(b)) <= tolerance &&
         d(BlueOf(a), BlueOf(b)) <= tolerance;
}

struct FormatCase {
  const char* extension;
  unsigned type;
  unsigned deltaChunk;
  unsigned paletteChunk;
  unsigned tolerance;  // the 64-level palette loses the two low bits
};
// The two formats differ in their delta and palette chunk kinds, and the numbers here are what the
// reader must find in the file.
const FormatCase kFormats[] = {{"flc", 0xAF12, 7, 4, 0}, {"fli", 0xAF11, 12, 11, 3}};

// Relies on the order of the pictures ChangingFrames makes: the second repeats the first, and the
// third and fourth each differ from the one before.
TEST_F(FlicTest, EveryFrameDecodesToWhatWasGiven) {
  // Widths: a single column, odd widths (last-pixel opcode), lines longer than a packet's skip can jump.
  const int sizes[][2] = {{1, 1}, {3, 2}, {64, 40}, {513, 5}, {700, 9}};
  for (const FormatCase& format : kFormats) {
    for (const auto& size : sizes) {
      SCOPED_TRACE(std::string(format.extension) + " " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
      const std::vector<FrameImage> images = ChangingFrames(size[0], size[1]);
      MovieFormat movie;
      movie.width = size[0];
      movie.height = size[1];
      movie.ticksPerFrame = 160;
      const std::string path = Path(std::string("m.") + format.extension);
      std::string error;
      ASSERT_TRUE(WriteMovie(path, movie, Compressed(images), &error)) << error;

      testing_support::FlicMovie read;
      ASSERT_TRUE(testing_support::ReadFlic(path, &read, &error)) << error;
      EXPECT_EQ(read.header.type, format.type);
      EXPECT_EQ(read.header.frames, images.size());
      EXPECT_EQ(read.header.width, static_cast<unsigned>(size[0]));
      EXPECT_EQ(read.header.height, static_cast<unsigned>(size[1]));
      EXPECT_EQ(read.header.depth, 8u);
      // Asserted before the loops below index the frames that were read.
      ASSERT_EQ(read.frames.size(), images.size() + 1) << "the ring frame follows the frames";
      for (size_t i = 0; i < images.size(); ++i)
        for (size_t p = 0; p < images[i].colour.size(); ++p)
          ASSERT_TRUE(CloseColour(read.frames[i].colours[p], images[i].colour[p], format.tolerance))
              << "frame " << i << " pixel " << p;
      EXPECT_EQ(read.frames.back().indices, read.frames.front().indices);

      // The first frame has no earlier one to build on, so it carries the palette and then its
      // whole picture. The later frames checked here hold no palette chunk, so the one palette has
      // to serve them as well.
      EXPECT_EQ(read.frames[0].chunkTypes, (std::vector<unsigned>{format.paletteChunk, 15}));
      EXPECT_TRUE(read.frames[1].chunkTypes.empty()) << "an unchanged frame is an empty chunk";
      // Just the 16 bytes of the frame's own header, with no chunk after it.
      EXPECT_EQ(read.frames[1].size, 16u);
      // This leaves out 1 x 1 and 3 x 2. The other three sizes must be written as deltas.
      if (size[0] * size[1] >= 64) {  // tiny frames are smaller whole
        EXPECT_EQ(read.frames[2].chunkTypes, (std::vector<unsigned>{format.deltaChunk}));
        EXPECT_EQ(read.frames[3].chunkTypes, (std::vector<unsigned>{format.deltaChunk}));
      }
    }
  }
}

TEST_F(FlicTest, OddWidthLinesReachTheirLastPixelWithWords) {
  // .flc deltas move in pixel pairs. Changing the last pixel of an odd line needs an untouched pixel at an
  // even column to shift the pairs over; without one the frame is written whole.
  const int width = 201;
  FrameImage f;
  f.Resize(width, 1);
  for (int x = 0; x < width; ++x) f.colour[x] = TestColour(x * 7 + x / 3);
  std::vector<FrameImage> images{f};
  // Takes the second colour if the pixel already has the first, so that it is sure to change. The
  // lines below choose in the same way.
  f.colour[width - 1] = TestColour(f.colour[width - 1] == TestColour(1) ? 2 : 1);
  images.push_back(f);
  // Changes columns 0, 2 and so on up to 200. No even column stays untouched, which is the case
  // where the pairs cannot be shifted to reach the last pixel.
  for (int x = 0; x < width; x += 2) f.colour[x] = f.colour[x] == TestColour(3) ? TestColour(4) : TestColour(3);
  images.push_back(f);
  // Only columns 1 and 200 change now, so even columns such as 2 are untouched again and a delta
  // is possible.
  f.colour[1] = f.colour[1] == TestColour(5) ? TestColour(6) : TestColour(5);
  f.colour[width - 1] = f.colour[width - 1] == TestColour(7) ? TestColour(8) : TestColour(7);
  images.push_back(f);

  MovieFormat movie;
  movie.width = width;
  movie.height = 1;
  std::string error;
  ASSERT_TRUE(WriteMovie(Path("odd.flc"), movie, Compressed(images), &error)) << error;
  testing_support::FlicMovie read;
  ASSERT_TRUE(testing_support::ReadFlic(Path("odd.flc"), &read, &error)) << error;
  // Four pictures and the ring frame.
  ASSERT_EQ(read.frames.size(), 5u);
  for (size_t i = 0; i < images.size(); ++i) EXPECT_EQ(read.frames[i].colours, images[i].colour) << i;
  EXPECT_EQ(read.frames[1].chunkTypes, std::vector<unsigned>{kFlicDeltaFlc});
  EXPECT_EQ(read.frames[2].chunkTypes, std::vector<unsigned>{kFlicByteRun});
  EXPECT_EQ(read.frames[3].chunkTypes, std::vector<unsigned>{kFlicDeltaFlc});
}

TEST_F(FlicTest, HeaderCarriesSpeedAspectAndFrameOffsets) {
  const std::vector<FrameImage> images = ChangingFrames(32, 20);
  MovieFormat movie;
  movie.width = 32;
  movie.height = 20;
  movie.ticksPerFrame = 160;  // 30 frames per second
  movie.pixelAspect = 0.9f;
  std::string error;
  ASSERT_TRUE(WriteMovie(Path("a.flc"), movie, Compressed(images), &error)) << error;
  ASSERT_TRUE(WriteMovie(Path("a.fli"), movie, Compressed(images), &error)) << error;
  testing_support::FlicMovie flc, fli;
  ASSERT_TRUE(testing_support::ReadFlic(Path("a.flc"), &flc, &error)) << error;
  ASSERT_TRUE(testing_support::ReadFlic(Path("a.fli"), &fli, &error)) << error;
  // The .flc speed is in milliseconds: 160 ticks of 1/4800 second are 33.3, stored as 33.
  EXPECT_EQ(flc.header.speed, 33u);
  EXPECT_EQ(flc.header.flags, 3u);
  // Pixels 0.9 as wide as tall: a square is 10 pixels across for 9 down.
  EXPECT_EQ(flc.header.aspectX, 10u);
  EXPECT_EQ(flc.header.aspectY, 9u);
  // The first frame follows directly on the 128-byte header. The second offset is where a looping
  // player goes on after the ring frame, which has already shown the first picture again.
  EXPECT_EQ(flc.header.frame1Offset, 128u);
  EXPECT_EQ(flc.header.frame2Offset, flc.frames[1].offset);
  EXPECT_EQ(fli.header.speed, 2u);  // 70 / 30, rounded
  EXPECT_EQ(fli.header.flags, 0u);
  const std::vector<uint8_t> fliBytes = testing_support::ReadWholeFile(Path("a.fli"));
  // From byte 22 to the end of the header a .fli must stay zero, although this movie was given a
  // pixel aspect.
  for (int i = 22; i < 128; ++i) EXPECT_EQ(fliBytes[i], 0) << "offset " << i;

  // One frame: the ring frame is the second frame, and empty.
  ASSERT_TRUE(WriteMovie(Path("one.flc"), movie, Compressed({images[0]}), &error)) << error;
  testing_support::FlicMovie one;
  ASSERT_TRUE(testing_support::ReadFlic(Path("one.flc"), &one, &error)) << error;
  EXPECT_EQ(one.header.frames, 1u);
  ASSERT_EQ(one.frames.size(), 2u);
  EXPECT_EQ(one.header.frame2Offset, one.frames[1].offset);
  EXPECT_TRUE(one.frames[1].chunkTypes.empty());
}

// The two files have different names, so neither the name nor anything left over in memory may get
// into the bytes.
TEST_F(FlicTest, OutputIsDeterministic) {
  const std::vector<FrameImage> images = ChangingFrames(50, 30);
  MovieFormat movie;
  movie.width = 50;
  movie.height = 30;
  std::string error;
  ASSERT_TRUE(WriteMovie(Path("1.flc"), movie, Compressed(images), &error));
  ASSERT_TRUE(WriteMovie(Path("2.flc"), movie, Compressed(images), &error));
  EXPECT_EQ(testing_support::ReadWholeFile(Path("1.flc")), testing_support::ReadWholeFile(Path("2.flc")));
}

// Frames made and encoded on several threads, in one call or a batch after another, are the bytes of
// frames added one by one; a frame that cannot be made or has another size leaves no movie.
TEST_F(FlicTest, FramesMadeOnThreadsAreTheBytesOfFramesAddedOneByOne) {
  constexpr int kWidth = 37, kHeight = 11;
  Palette palette;
  // The red value alone makes the 256 entries distinct, so no two indices stand for the same
  // colour.
  for (int i = 0; i < 256; ++i) palette.entries.push_back(RGBColor(i, 255 - i, i / 2));
  std::vector<std::vector<uint8_t>> frames;
  for (int f = 0; f < 23; ++f) {
    // Index 7 is the ground the changes are made on. Frame 3 stays at 7 throughout, frame 4 is
    // filled in every row, and frame 5 is filled in row 5 alone.
    std::vector<uint8_t> frame(kWidth * kHeight, 7);
    // Some frames the same as the one before, others changed in a few rows or throughout.
    for (int i = 0; i < kWidth * kHeight; ++i)
      if (f % 5 != 3 && (f % 4 == 0 || i / kWidth == f % kHeight)) frame[i] = static_cast<uint8_t>(i * 3 + f * 11);
    frames.push_back(frame);
  }
  FlicMovieInfo info;
  info.width = kWidth;
  info.height = kHeight;
  info.speed = 40;
  // Writes the same frames by one of two routes: an empty batch list adds them singly and never
  // calls make, otherwise each batch is made through AddFramesMadeBy. On a failure it returns
  // without Finish, and the writer's destruction ends the unfinished movie.
  auto write = [&](const std::string& name, const std::vector<size_t>& batches, int threads,
                   std::function<bool(size_t, std::vector<uint8_t>*)> make, std::string* error) {
    FlicFileWriter writer;
    if (!writer.Open(Path(name), info, palette, error)) return false;
    if (batches.empty()) {
      for (const auto& frame : frames)
        if (!writer.AddFrame(frame, error)) return false;
      return writer.Finish(error);
    }
    size_t first = 0;
    for (size_t count : batches) {
      // True only for the batch that ends the movie. With {10, 13}, first is 0 and then 10, and 10
      // + 13 reaches the 23 frames.
      const bool last = first + count == frames.size();
      // The writer numbers frames from 0 within a batch, so first is added to find the frame of
      // the movie: index 0 of the second batch in {10, 13} is frame 10.
      if (!writer.AddFramesMadeBy(
              count, threads, last, [&, first](size_t i, std::vector<uint8_t>* out) { return make(first + i, out); },
              error))
        return false;
      first += count;
    }
    return writer.Finish(error);
  };
  // May run on several threads at once. It only reads the shared frames and writes to the vector
  // it is handed.
  auto copy = [&](size_t i, std::vector<uint8_t>* out) {
    *out = frames[i];
    return true;
  };
  std::string error;
  ASSERT_TRUE(write("single.flc", {}, 1, copy, &error)) << error;
  const auto expected = testing_support::ReadWholeFile(Path("single.flc"));
  // Each split must add up to 23, or no batch would be marked as the last. The batches of one
  // frame put a seam right after the first frame and right before the last.
  const std::vector<std::vector<size_t>> splits = {{23}, {1, 22}, {10, 13}, {5, 5, 5, 8}, {22, 1}};
  // The counts go from one thread to more threads than there are frames.
  for (int threads : {1, 2, 4, 16, 40})
    for (const auto& batches : splits) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(batches.size()) + " batches");
      ASSERT_TRUE(write("threads.flc", batches, threads, copy, &error)) << error;
      EXPECT_EQ(testing_support::ReadWholeFile(Path("threads.flc")), expected);
    }

  // Set beforehand to show that the writer leaves the text alone when a maker returns false.
  error = "kept";
  EXPECT_FALSE(write(
      "unmade.flc", {23}, 4, [&](size_t i, std::vector<uint8_t>* out) { return i != 17 && copy(i, out); }, &error));
  EXPECT_EQ(error, "kept") << "the maker's caller tells why";
  // Open had succeeded and earlier frames may have been written by then, so the file has to be
  // removed and not merely left uncreated.
  EXPECT_FALSE(fs::exists(Path("unmade.flc")));
  EXPECT_FALSE(write(
      "sized.flc", {23}, 4,
      [&](size_t i, std::vector<uint8_t>* out) {
        copy(i, out);
        // Frame 5 comes out with 406 bytes instead of 37 * 11 = 407. Here the maker reports
        // success, so the writer itself must notice and explain the error.
        if (i == 5) out->pop_back();
        return true;
      },
      &error));
  EXPECT_NE(error.find("size"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(Path("sized.flc")));
}

TEST_F(FlicTest, ImpossibleMoviesFailAndLeaveNoFile) {
  std::string error;
  MovieFormat wide;
  // Two rows keep the picture small, so it is the width and not the amount of data that is
  // refused.
  wide.width = 5000;
  wide.height = 2;
  FrameImage image;
  image.Resize(5000, 2);
  EXPECT_FALSE(WriteMovie(Path("wide.flc"), wide, Compressed({image}), &error));
  EXPECT_FALSE(fs::exists(Path("wide.flc")));

  MovieFormat small;
  small.width = 4;
  small.height = 4;
  image.Resize(4, 4);
  FrameImage other;
  other.Resize(5, 4);
  // The first frame fits the movie and the second is one column wider, so checking the first frame
  // alone would not be enough.
  EXPECT_FALSE(WriteMovie(Path("sizes.flc"), small, Compressed({image, other}), &error));
  EXPECT_FALSE(fs::exists(Path("sizes.flc")));
  EXPECT_FALSE(WriteMovie(Path("none.flc"), small, {}, &error));
  EXPECT_FALSE(fs::exists(Path("none.flc")));
  EXPECT_FALSE(WriteMovie(Path("no/such/folder/x.flc"), small, Compressed({image}), &error));
  // The message must name the path, so that a user can see which folder is missing.
  EXPECT_NE(error.find("no/such/folder/x.flc"), std::string::npos) << error;
  EXPECT_FALSE(WriteMovie(Path("x.tga"), small, Compressed({image}), &error));

  // The header counts frames in 16 bits.
  MovieFormat dot;
  dot.width = 1;
  dot.height = 1;
  FrameImage pixel;
  pixel.Resize(1, 1);
  // One frame more than 16 bits can count, as they end at 65535. The picture is compressed once
  // and copied, which keeps the test quick.
  std::vector<RunLengthFrame> many(65536, CompressFrame(pixel));
  EXPECT_FALSE(WriteMovie(Path("many.flc"), dot, many, &error));
  EXPECT_FALSE(fs::exists(Path("many.flc")));
  // Exactly 65535 frames must still work, which shows that the ring frame does not use up a place
  // in the count.
  many.pop_back();
  EXPECT_TRUE(WriteMovie(Path("many.flc"), dot, many, &error)) << error;
}

TEST(FlicFormat, MovieTypeComesFromTheExtensionInAnyCase) {
  // Has no value until a lookup succeeds, so it is compared for the known paths only.
  MovieType type;
  const struct {
    const char* path;
    bool known;
    MovieType type;
  } cases[] = {{"Img/x.flc", true, MovieType::Flc},  {"x.FLI", true, MovieType::Fli},
               {"x.Avi", true, MovieType::Avi},      {"x.tga", false, MovieType::Flc},
               {"dir.flc/x", false, MovieType::Flc}, {"flc", false, MovieType::Flc}};
  // The extension must belong to the last part of the path, so "dir.flc/x" has none, and a bare
  // "flc" without a dot is a name and not an extension.
  for (const auto& c : cases) {
    EXPECT_EQ(MovieTypeOfPath(c.path, &type), c.known) << c.path;
    if (c.known) {
      EXPECT_EQ(type, c.type) << c.path;
    }
  }
  // Durations are in ticks of 1/4800 second: 192 ticks are 1/25 second, or 40 milliseconds.
  EXPECT_EQ(FlicSpeed(MovieType::Flc, 4800 / 25), 40u);
  // The .fli counts in 1/70 second, so 480 ticks, a tenth of a second, give 7.
  EXPECT_EQ(FlicSpeed(MovieType::Fli, 4800 / 10), 7u);
  // One tick is about 0.2 milliseconds and would round to 0, so the speed is held at 1 or more.
  EXPECT_EQ(FlicSpeed(MovieType::Flc, 1), 1u);
}

// The ratio is width to height, so 0.9 gives 9 to 10, while the .flc header stores the inverse, 10
// and 9. The value 1.0666667 is not exactly 16 / 15 as a float, so the search must accept a near
// match, and an aspect of 0 falls back to square pixels.
TEST(FlicFormat, PixelAspectBecomesASmallRatio) {
  const struct {
    float aspect;
    unsigned x, y;
  } cases[] = {{1.0f, 1, 1}, {0.9f, 9, 10}, {1.0666667f, 16, 15}, {2.0f, 2, 1}, {0.0f, 1, 1}};
  for (const auto& c : cases) {
    uint16_t x, y;
    PixelAspectRatio(c.aspect, &x, &y);
    EXPECT_EQ(x, c.x) << c.aspect;
    EXPECT_EQ(y, c.y) << c.aspect;
  }
}

}  // namespace
}  // namespace host
