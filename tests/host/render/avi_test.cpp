/*
 * Writes AVI movies and checks them with a separate reader from the test support, so that a
 * mistake in the writer is not hidden by the same mistake in a decoder. The first test goes
 * through WriteMovie and compares headers, index, pixels and file size. The second drives
 * AviFileWriter itself, with frames that do not match the movie it was opened for.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/render/avi_file.h"
#include "host/render/movie_file.h"
#include "tests/host/render/movie_frames.h"
#include "tests/support/movie_reader.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

TEST(AviFile, FramesReadBackAtBothDepths) {
  TempDir temp;
  const fs::path& dir = temp.path();
  // Width 3 makes every row need padding.
  for (int bits : {8, 24}) {
    // Rows are filled up to 4 bytes: width 3 takes 3 bytes at 8 bits and 9 at 24, stored as 4 and
    // 12. Width 40 needs no padding at either depth.
    for (int width : {3, 40}) {
      SCOPED_TRACE(std::to_string(bits) + " bits, width " + std::to_string(width));
      const std::vector<FrameImage> images = ChangingFrames(width, 7);
      MovieFormat format;
      format.width = width;
      format.height = 7;
      format.ticksPerFrame = 192;  // 25 frames per second
      format.aviBitsPerPixel = bits;
      const std::string path = (dir / "m.avi").string();
      std::string error;
      ASSERT_TRUE(WriteMovie(path, format, Compressed(images), &error)) << error;
      testing_support::AviMovie movie;
      ASSERT_TRUE(testing_support::ReadAvi(path, &movie, &error)) << error;
      EXPECT_EQ(movie.bitsPerPixel, bits);
      EXPECT_EQ(movie.width, width);
      EXPECT_EQ(movie.height, 7);
      EXPECT_EQ(movie.totalFrames, images.size());
      EXPECT_EQ(movie.streamLength, images.size());
      EXPECT_EQ(movie.indexEntries, images.size());
      EXPECT_EQ(movie.rate / movie.scale, 25u);
      // 1,000,000 / 25 = 40,000.
      EXPECT_EQ(movie.microsecondsPerFrame, 40000u);
      ASSERT_EQ(movie.frames.size(), images.size());
      // Colours must match exactly at 8 bits too, so the palette has to hold each colour of these
      // frames.
      for (size_t i = 0; i < images.size(); ++i) EXPECT_EQ(movie.frames[i], images[i].colour) << "frame " << i;
      // The size a render checks before its first frame is the size written.
      EXPECT_EQ(fs::file_size(path), AviFileBytes(AviInfoOf(format), images.size()));
    }
  }
}

TEST(AviFile, AFrameOfAnotherDepthOrSizeEndsTheMovieAndLeavesNoFile) {
  TempDir dir;
  // The colours flag picks the AddFrame overload: 32-bit colours, which suit a 24-bit movie, or
  // one-byte palette indices, which suit an 8-bit one.
  struct Case {
    int bits;
    bool colours;
    size_t pixels;
  };
  // The movie is 4 x 2 pixels.
  const Case cases[] = {{24, false, 8}, {8, true, 8}, {24, true, 7}, {8, false, 9}};
  // The first two cases have the right 8 pixels in the wrong depth, the last two the right depth
  // with 7 or 9 pixels.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.pixels) + " pixels");
    const std::string path = dir.File("m.avi");
    AviFileWriter writer;
    AviMovieInfo info;
    info.width = 4;
    info.height = 2;
    info.bitsPerPixel = c.bits;
    std::string error;
    ASSERT_TRUE(writer.Open(path, info, Palette(), &error)) << error;
    const bool added = c.colours ? writer.AddFrame(std::vector<uint32_t>(c.pixels), &error)
                                 : writer.AddFrame(std::vector<uint8_t>(c.pixels), &error);
    EXPECT_FALSE(added);
    EXPECT_EQ(error, "A frame does not fit the movie");
    // The file is already gone before Finish is called. The refused frame has also closed the
    // writer, so Finish can only report that nothing is open.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(writer.Finish(&error));
    EXPECT_EQ(error, "The movie file is not open");
  }
}

}  // namespace
}  // namespace host
