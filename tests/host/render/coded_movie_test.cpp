// MP4 and WebM movies: laid out for a browser to append piece by piece, read back by their frames, refused
// when cut short or damaged, and written whole or not at all.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "host/render/coded_movie_reader.h"
#include "host/render/movie_file.h"
#include "host/render/movie_header.h"
#include "host/render/movie_writer.h"
#include "tests/host/render/movie_frames.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// A square crossing a background: a little change every frame, as in a flight.
std::vector<RunLengthFrame> SlidingSquare(int width, int height, int frames) {
  std::vector<RunLengthFrame> out;
  FrameImage image;
  image.Resize(width, height);
  for (int f = 0; f < frames; ++f) {
    // Every pixel is set anew in each frame, so the square leaves no trail.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // The left edge moves two pixels a frame and starts again at 0 when it reaches the width.
        // At 64 by 48, frame 5 has the square at x 10 to 25 and y 17 to 23; in frame 30 it starts
        // at 60 and is cut off at the right border.
        const bool inside = x >= f * 2 % width && x < f * 2 % width + width / 4 && y > height / 3 && y < height / 2;
        // The background changes slightly from row to row, so it is not one flat colour.
        image.colour[static_cast<size_t>(y) * width + x] = inside ? 0x2080e0 : 0x406020 + static_cast<uint32_t>(y);
      }
    out.push_back(CompressFrame(image));
  }
  return out;
}

MovieFormat Format(int width, int height) {
  MovieFormat format;
  format.width = width;
  format.height = height;
  // 192 ticks at 25 frames make 4800 ticks a second, which gives the 40 milliseconds per frame
  // that the reading test expects.
  format.ticksPerFrame = 192;  // 25 frames a second
  return format;
}

std::string Bytes(const std::string& path) { return ReadWholeFile(path); }

// Top-level boxes of an MP4, by type.
std::vector<std::string> Mp4Boxes(const std::string& bytes) {
  std::vector<std::string> boxes;
  size_t at = 0;
  // A box starts with eight bytes, a big-endian size and a four-letter type, so fewer bytes than
  // that cannot hold another one.
  while (at + 8 <= bytes.size()) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    const uint32_t size = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    boxes.push_back(bytes.substr(at + 4, 4));
    // The size counts the header too. A smaller value cannot lead to the next box, and zero would
    // keep the loop in place for ever.
    if (size < 8) break;
    at += size;
  }
  return boxes;
}

// Each test writes its movies into a temporary folder of its own.
class CodedMovieTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return temp_.File(name); }
  TempDir temp_;
};

TEST_F(CodedMovieTest, AMovieIsFragmentedAtItsKeyFramesAndReadsBackWithItsFrames) {
  // 130 frames at 25 a second: key frames at 0, 50 and 100.
  const std::vector<RunLengthFrame> frames = SlidingSquare(64, 48, 130);
  for (const char* name : {"m.mp4", "m.webm"}) {
    SCOPED_TRACE(name);
    std::string error;
    ASSERT_TRUE(WriteMovie(Path(name), Format(64, 48), frames, &error)) << error;
    MovieHeader header;
    ASSERT_TRUE(ReadMovieHeader(Path(name), &header, &error)) << error;
    // The third character tells the names apart: 'm' in "m.mp4", 'w' in "m.webm".
    EXPECT_EQ(header.type, name[2] == 'm' ? MovieType::Mp4 : MovieType::Webm);
    EXPECT_EQ(header.frames, 130u);
    EXPECT_EQ(header.width, 64u);
    EXPECT_EQ(header.height, 48u);
    CodedMovieFacts facts;
    const std::string bytes = Bytes(Path(name));
    // The same file is read a second way, from bytes in memory, which also yields the time per
    // frame.
    ASSERT_TRUE(ReadCodedMovie(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &facts, &error)) << error;
    EXPECT_DOUBLE_EQ(facts.millisecondsPerFrame, 40.0);
    if (header.type == MovieType::Mp4) {
      // The headers with no frames, then one fragment from each key frame, then the fragments' index.
      const std::vector<std::string> boxes = Mp4Boxes(bytes);
      // Three key frames give three pairs of moof and mdat. The moov box comes before them, so a
      // browser can set up the decoder before any frame arrives.
      EXPECT_EQ(boxes,
                (std::vector<std::string>{"ftyp", "moov", "moof", "mdat", "moof", "mdat", "moof", "mdat", "mfra"}));
    } else {
      // A cluster from each key frame, and only there.
      size_t clusters = 0;
      // These four bytes are the ID that opens a Matroska cluster, the container format WebM is
      // based on. Each search goes on behind the last match.
      for (size_t at = bytes.find("\x1f\x43\xb6\x75"); at != std::string::npos;
           at = bytes.find("\x1f\x43\xb6\x75", at + 4))
        ++clusters;
      EXPECT_EQ(clusters, 3u);
    }
  }
}

TEST_F(CodedMovieTest, CutDamagedAndExtendedMoviesAreRefused) {
  const std::vector<RunLengthFrame> frames = SlidingSquare(32, 32, 60);
  for (const char* name : {"m.mp4", "m.webm"}) {
    SCOPED_TRACE(name);
    std::string error;
    ASSERT_TRUE(WriteMovie(Path(name), Format(32, 32), frames, &error)) << error;
    const std::string bytes = Bytes(Path(name));
    CodedMovieFacts facts;
    // Every call writes to the same facts and error, so facts mean something only right after a
    // read that succeeded.
    auto read = [&](const std::string& b) {
      return ReadCodedMovie(reinterpret_cast<const uint8_t*>(b.data()), b.size(), &facts, &error);
    };
    ASSERT_TRUE(read(bytes)) << error;
    // The cuts run from an empty file and one shorter than a box header, through the middle, to a
    // file that lacks just its last byte.
    for (size_t cut :
         {size_t{0}, size_t{7}, size_t{40}, bytes.size() / 3, bytes.size() / 2, bytes.size() - 20, bytes.size() - 1}) {
      EXPECT_FALSE(read(bytes.substr(0, cut))) << "cut at " << cut;
    }
    EXPECT_FALSE(read(bytes + std::string(16, '\0'))) << "bytes after the end";
    // Bytes taken out of the middle, the file's size kept: no longer a movie of its 60 frames.
    std::string holed = bytes;
    // Everything behind the hole moves forward by 64 bytes and zeros fill the end, so the file's
    // length cannot give the damage away.
    holed.erase(bytes.size() / 2, 64);
    holed.append(64, '\0');
    // Either outcome passes: the movie is refused, or it is read with another number of frames. If
    // the read fails, the count left from the earlier read is not looked at.
    EXPECT_FALSE(read(holed) && facts.frames == 60);

    // The name becomes "cutm.mp4" or "cutm.webm", so the ending still tells the type.
    WriteWholeFile(Path("cut") + name, bytes.substr(0, bytes.size() / 2));
    MovieHeader header;
    EXPECT_FALSE(ReadMovieHeader(Path("cut") + name, &header, &error));
    EXPECT_NE(error.find("cut short"), std::string::npos) << error;
  }
}

TEST_F(CodedMovieTest, AMovieThatCannotBeWrittenWholeLeavesTheOldFile) {
  const std::vector<RunLengthFrame> frames = SlidingSquare(32, 32, 4);
  for (const char* name : {"m.mp4", "m.webm"}) {
    SCOPED_TRACE(name);
    WriteWholeFile(Path(name), "the old movie");
    std::string error;
    // Declared inside the loop, so each writer is destroyed before the files are counted below.
    MovieWriter writer;
    // Five frames are announced but four are added. Each AddFrame succeeds, and it is Finish that
    // finds the movie incomplete.
    ASSERT_TRUE(writer.Open(Path(name), Format(32, 32), 5, &error)) << error;
    for (const RunLengthFrame& f : frames) ASSERT_TRUE(writer.AddFrame(f, &error)) << error;
    EXPECT_FALSE(writer.Finish(&error));
    EXPECT_EQ(Bytes(Path(name)), "the old movie");
  }
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(temp_.path())) files += entry.is_regular_file();
  // The two are the old m.mp4 and m.webm.
  EXPECT_EQ(files, 2u) << "no temporary file stays";

  // Sizes and qualities the codecs cannot take are refused before a frame is rendered.
  const struct {
    MovieType type;
    int width, height, quality;
    const char* says;
  } refused[] = {{MovieType::Mp4, 33, 32, -1, "even"},
                 {MovieType::Webm, 32, 31, -1, "even"},
                 {MovieType::Mp4, 32, 32, 52, "0 to 51"},
                 {MovieType::Webm, 32, 32, 64, "0 to 63"},
                 {MovieType::Mp4, 9000, 32, -1, "8192"}};
  for (const auto& r : refused) {
    MovieFormat format = Format(r.width, r.height);
    format.quality = r.quality;
    std::string error;
    EXPECT_FALSE(CanWriteMovie(r.type, format, 10, &error)) << r.says;
    EXPECT_NE(error.find(r.says), std::string::npos) << error;
  }
}

TEST_F(CodedMovieTest, QualityTradesBytesForFidelity) {
  const std::vector<RunLengthFrame> frames = SlidingSquare(96, 64, 10);
  for (MovieType type : {MovieType::Mp4, MovieType::Webm}) {
    const std::string name = std::string("q.") + MovieTypeName(type);
    size_t bytes[2];
    for (int i = 0; i < 2; ++i) {
      MovieFormat format = Format(96, 64);
      // A lower number means better quality and more bytes. Both 10 and 45 lie within the ranges
      // of the two codecs, 0 to 51 and 0 to 63.
      format.quality = i == 0 ? 10 : 45;
      std::string error;
      ASSERT_TRUE(WriteMovie(Path(name), format, frames, &error)) << error;
      // Both qualities are written under the same name, so the size must be taken before the next
      // round replaces the file.
      bytes[i] = fs::file_size(Path(name));
    }
    EXPECT_GT(bytes[0], bytes[1]) << name;
  }
}

}  // namespace
}  // namespace host
