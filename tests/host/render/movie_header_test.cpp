/*
 * Writes small movies into a temporary folder and checks what the header reader makes of them,
 * both from files and from bytes in memory. Whole movies must give back their type, frame count
 * and dimensions. Movies whose length disagrees with their header, text under a movie's name and a
 * missing file must be refused.
 */
#include "host/render/movie_header.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/host/render/movie_frames.h"
#include "tests/support/movie_reader.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

class MovieHeaderTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  TempDir temp_;
  // Initialised from temp_, so it has to stay declared after it: members are built in the order of
  // their declaration.
  fs::path dir_ = temp_.path();
};

TEST_F(MovieHeaderTest, WrittenMoviesReadBack) {
  const std::vector<FrameImage> images = ChangingFrames(21, 13);
  MovieFormat format;
  format.width = 21;
  format.height = 13;
  const struct {
    // The upper-case extension checks that the case of the name does not matter when the format is
    // chosen.
    const char* name;
    MovieType type;
  } cases[] = {{"m.flc", MovieType::Flc}, {"m.FLI", MovieType::Fli}, {"m.avi", MovieType::Avi}};
  for (const auto& c : cases) {
    std::string error;
    ASSERT_TRUE(WriteMovie(Path(c.name), format, Compressed(images), &error)) << error;
    MovieHeader header;
    ASSERT_TRUE(ReadMovieHeader(Path(c.name), &header, &error)) << c.name << ": " << error;
    EXPECT_EQ(header.type, c.type) << c.name;
    // Six images; the ring frame that closes a flic must not be counted as a seventh.
    EXPECT_EQ(header.frames, images.size()) << c.name;
    EXPECT_EQ(header.width, 21u);
    EXPECT_EQ(header.height, 13u);
    EXPECT_EQ(header.fileSize, fs::file_size(Path(c.name)));
  }
}

TEST_F(MovieHeaderTest, CutExtendedAndForeignFilesAreRefused) {
  const std::vector<FrameImage> images = ChangingFrames(8, 8);
  MovieFormat format;
  format.width = 8;
  format.height = 8;
  for (const char* name : {"m.flc", "m.avi"}) {
    SCOPED_TRACE(name);
    std::string error;
    ASSERT_TRUE(WriteMovie(Path(name), format, Compressed(images), &error)) << error;
    const std::vector<uint8_t> bytes = testing_support::ReadWholeFile(Path(name));
    MovieHeader header;
    // The head passed in is never longer than the cut. For the last cut only one byte is missing
    // from the stated file size.
    for (size_t cut : {size_t{0}, size_t{3}, size_t{100}, size_t{130}, bytes.size() - 1}) {
      EXPECT_FALSE(ParseMovieHeader(bytes.data(), std::min(cut, kMovieHeadBytes), cut, &header, &error)) << cut;
    }
    EXPECT_FALSE(ParseMovieHeader(bytes.data(), kMovieHeadBytes, bytes.size() + 1, &header, &error));
    EXPECT_TRUE(ParseMovieHeader(bytes.data(), kMovieHeadBytes, bytes.size(), &header, &error)) << error;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is read.
    std::ofstream(Path("longer"), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size())
        << 'x';
    EXPECT_FALSE(ReadMovieHeader(Path("longer"), &header, &error));
    EXPECT_NE(error.find("longer"), std::string::npos) << error;
  }
  std::ofstream(Path("text.flc")) << "not a movie at all, just some text long enough to be looked at properly";
  MovieHeader header;
  std::string error;
  EXPECT_FALSE(ReadMovieHeader(Path("text.flc"), &header, &error));
  EXPECT_FALSE(ReadMovieHeader(Path("missing.flc"), &header, &error));
}

}  // namespace
}  // namespace host
