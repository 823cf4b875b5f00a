// The bytes of encoded movies, pinned: the encoders may get faster, but what they write must not move by
// one byte, since stored movies and their readers were made with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/render/movie_file.h"
#include "host/render/movie_writer.h"
#include "tests/support/movie_reader.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

uint64_t Fnv1a(const uint8_t* bytes, size_t size, uint64_t hash = 0xcbf29ce484222325ull) {
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
  return hash;
}

// Frames like a flat-shaded render's: a background, boxes whose faces are shaded in many steps (far more
// colours than a palette holds), all moving at once and then one at a time, a patch of noise that comes and
// goes, a frame equal to the one before, a single pixel changed in the last column, a stripe of pixel pairs
// and a new background.
std::vector<FrameImage> ShadedFrames(int width, int height) {
  uint32_t seed = 977;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  std::vector<FrameImage> frames;
  for (int f = 0; f < 10; ++f) {
    FrameImage image;
    image.Resize(width, height);
    image.Clear(f == 9 ? 0x0a141e : 0x1e140a);
    if (f == 3) {
      frames.push_back(frames.back());
      continue;
    }
    for (int box = 0; box < 9; ++box) {
      // All move at frame 1, one at a time after.
      const int shift = f == 1 ? 5 : box == f ? 2 : 0;
      const int x0 = (box * 37 + shift * (box + 1)) % (width + 1), y0 = (box * 23 + shift) % (height + 1);
      const int x1 = std::min(width, x0 + 20 + box * 11), y1 = std::min(height, y0 + 9 + box * 5);
      const unsigned r = 40 + box * 23, g = 200 - box * 17, b = 90 + box * 13;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          const unsigned shade = 128 + ((x - x0) / 6 + (y - y0) / 4) % 16 * 8;
          image.colour[static_cast<size_t>(y) * width + x] =
              (r * shade >> 8) | ((g * shade >> 8) << 8) | ((b * shade >> 8) << 16);
        }
    }
    if (f % 4 == 1)
      for (int y = height / 3; y < height / 3 + std::min(height, 7); ++y)
        for (int x = 0; x < std::min(width, 40); ++x)
          image.colour[static_cast<size_t>(y % height) * width + x] = next() & 0xffffff;
    if (f == 5) image.colour[static_cast<size_t>(height / 2) * width + width - 1] ^= 0x00ff00;
    if (f >= 6)
      for (int x = 0; x < width; ++x)
        image.colour[static_cast<size_t>(height - 1) * width + x] = (x / 2) % 2 ? 0xffffff : 0x0000ff;
    frames.push_back(image);
  }
  return frames;
}

struct PinnedMovie {
  int width, height;
  const char* extension;
  int aviBits;
  uint64_t runs, file;  // the hashes of the frames' runs and of the file
};

TEST(MovieBytes, EncodedMoviesKeepTheirBytes) {
  const PinnedMovie pins[] = {
      {320, 240, "flc", 24, 0x5ef6908fb14b040b, 0xd3250cc2c0a5a5b4},
      {320, 240, "fli", 24, 0x5ef6908fb14b040b, 0xc934455909dcbc5a},
      {320, 240, "avi", 8, 0x5ef6908fb14b040b, 0x93ca95140fe760a0},
      {320, 240, "avi", 24, 0x5ef6908fb14b040b, 0xf3d96f75ad3de1c3},
      {201, 37, "flc", 24, 0xf8ed219b06cb7579, 0x5b2725a8cfc0043e},
      {201, 37, "fli", 24, 0xf8ed219b06cb7579, 0xcdaebc647b9f329c},
      {700, 9, "flc", 24, 0xabd5527653f74aa8, 0xeef77c3e68d76ca7},
      {700, 9, "fli", 24, 0xabd5527653f74aa8, 0xa026bc25faf5b8ac},
      {1, 1, "flc", 24, 0x83c0ebfca40bd448, 0x1e19d26a55dcafb5},
  };
  TempDir temp;
  for (const PinnedMovie& pin : pins) {
    SCOPED_TRACE(std::to_string(pin.width) + "x" + std::to_string(pin.height) + "." + pin.extension + " " +
                 std::to_string(pin.aviBits));
    const std::vector<FrameImage> images = ShadedFrames(pin.width, pin.height);
    std::vector<RunLengthFrame> frames;
    uint64_t runs = 0xcbf29ce484222325ull;
    std::unordered_set<PixelColor> colours;
    for (const FrameImage& image : images) {
      frames.push_back(CompressFrame(image));
      runs = Fnv1a(reinterpret_cast<const uint8_t*>(frames.back().runs.data()), frames.back().runs.size() * 4, runs);
      colours.insert(image.colour.begin(), image.colour.end());
    }
    if (pin.width * pin.height > 1000) {
      EXPECT_GT(colours.size(), 256u) << "the palette is cut";
    }
    MovieFormat format;
    format.width = pin.width;
    format.height = pin.height;
    format.aviBitsPerPixel = pin.aviBits;
    const std::string path = (temp.path() / (std::string("m.") + pin.extension)).string();
    std::string error;
    ASSERT_TRUE(WriteMovie(path, format, frames, &error)) << error;
    const std::vector<uint8_t> file = testing_support::ReadWholeFile(path);
    EXPECT_EQ(runs, pin.runs) << std::hex << "0x" << runs;
    EXPECT_EQ(Fnv1a(file.data(), file.size()), pin.file) << std::hex << "0x" << Fnv1a(file.data(), file.size());
    // Encoded on several threads at once, in batches that split the movie anywhere, the frames waiting
    // for the palette in memory, in the scratch file, or some in each.
    for (const auto& [threads, held] : {std::pair{1, 0}, {2, 20000}, {3, 1000000}, {16, 0}}) {
      MovieWriter writer;
      writer.SetThreads(threads);
      writer.SetHeldBytes(static_cast<uint64_t>(held));
      ASSERT_TRUE(writer.Open(path, format, frames.size(), &error)) << error;
      for (const RunLengthFrame& frame : frames) ASSERT_TRUE(writer.AddFrame(frame, &error)) << error;
      ASSERT_TRUE(writer.Finish(&error)) << error;
      const std::vector<uint8_t> again = testing_support::ReadWholeFile(path);
      EXPECT_EQ(Fnv1a(again.data(), again.size()), pin.file) << threads << " threads, " << held << " bytes held";
    }
  }
}

}  // namespace
}  // namespace host
