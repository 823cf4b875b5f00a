/*
 * Drives a movie file through create, append and complete, and reads the result back from disk.
 * Leading bytes are appended as placeholders, and the call that completes the file replaces them
 * with the real header. Until then a file already under that name keeps its content, so giving up
 * midway must cost nothing. Appends that would outgrow 32-bit sizes are refused.
 */
#include "host/render/movie_output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "tests/support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

TEST(MovieOutputFile, CompletedFileHasItsHeaderOverItsStartAndCountsWhatWasAppended) {
  TempDir dir;
  const std::string path = dir.File("movie.bin");
  MovieOutputFile file;
  std::string error;
  ASSERT_TRUE(file.Create(path, &error)) << error;
  ASSERT_TRUE(file.Append(Bytes{0, 0, 0}, 0, "too large: ", &error)) << error;
  ASSERT_TRUE(file.Append(Bytes{'d', 'e'}, 0, "too large: ", &error)) << error;
  EXPECT_EQ(file.Size(), 5u);
  // The header lands on the three zero bytes appended first, so the length stays 5 rather than
  // growing to 8.
  ASSERT_TRUE(file.Complete(Bytes{'a', 'b', 'c'}, &error)) << error;
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(ReadWholeFile(path), "abcde");
}

TEST(MovieOutputFile, FramesOfMegabytesReadBackAsAppended) {
  // Appends of odd sizes across the writer's whole blocks and what it holds back between writes.
  TempDir dir;
  const std::string path = dir.File("movie.bin");
  MovieOutputFile file;
  std::string error;
  ASSERT_TRUE(file.Create(path, &error, true)) << error;
  std::string expected = "hdr";
  ASSERT_TRUE(file.Append(Bytes{0, 0, 0}, 0, "too large: ", &error)) << error;
  for (size_t size : {size_t{3686408}, size_t{5000001}, size_t{1}, size_t{4096}, size_t{9000000}, size_t{77}}) {
    Bytes bytes(size);
    // Mixing in the size makes each append's pattern start differently, so misplaced blocks show
    // up: for 77 the first bytes are 9 and 26.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 131 + size) >> 3);
    ASSERT_TRUE(file.Append(bytes, 0, "too large: ", &error)) << error;
    expected.append(bytes.begin(), bytes.end());
  }
  EXPECT_EQ(file.Size(), expected.size());
  ASSERT_TRUE(file.Complete(Bytes{'h', 'd', 'r'}, &error)) << error;
  // A plain comparison keeps a failure from printing two strings of over 17 million bytes.
  EXPECT_TRUE(ReadWholeFile(path) == expected);
}

TEST(MovieOutputFile, AFileNotCompletedLeavesTheOneOfItsNameAsItWas) {
  TempDir dir;
  const std::string path = dir.File("movie.bin");
  WriteWholeFile(path, "old");
  std::string error;
  MovieOutputFile file;
  ASSERT_TRUE(file.Create(path, &error));
  ASSERT_TRUE(file.Append(Bytes{1, 2}, 0, "too large: ", &error));
  EXPECT_EQ(ReadWholeFile(path), "old");
  file.Abandon();
  EXPECT_FALSE(file.IsOpen());
  {
    MovieOutputFile other;
    ASSERT_TRUE(other.Create(path, &error));
  }
  EXPECT_EQ(ReadWholeFile(path), "old");
  // The one entry is the old movie; a leftover working file would make it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(MovieOutputFile, RefusesWhatOutgrowsThirtyTwoBitSizesAndAFolderItCannotCreateIn) {
  TempDir dir;
  const std::string path = dir.File("big.bin");
  MovieOutputFile file;
  std::string error;
  ASSERT_TRUE(file.Create(path, &error));
  ASSERT_TRUE(file.Append(Bytes{1, 2}, 0, "too large: ", &error));
  const uint64_t room = std::numeric_limits<uint32_t>::max() - 2;
  // The second argument counts towards the limit without being written: 2 + 1 + 4294967292 is
  // exactly 4294967295. The next byte makes 4294967296 and is refused, leaving the size at 3.
  EXPECT_TRUE(file.Append(Bytes{3}, room - 1, "too large: ", &error)) << error;
  EXPECT_FALSE(file.Append(Bytes{4}, room - 1, "too large: ", &error));
  EXPECT_EQ(error, "too large: " + path);
  EXPECT_EQ(file.Size(), 3u);

  MovieOutputFile nowhere;
  const std::string missing = dir.File("no such folder/movie.bin");
  EXPECT_FALSE(nowhere.Create(missing, &error));
  EXPECT_EQ(error, "Can't create the movie file: " + missing + " (No such file or directory)");
  EXPECT_FALSE(nowhere.IsOpen());
}

}  // namespace
}  // namespace host
