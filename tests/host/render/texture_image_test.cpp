/*
 * Checks texture decoding and mipmap building on small images made in memory. Fixtures encode
 * known texels as PNG or JPEG bytes, DecodeTextureImage reads them back, and the result is
 * compared exactly for PNG and within bounds for JPEG. Broken or too large input must fail with a
 * message and leave no texels.
 */
#include "host/render/texture_image.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "host/render/frame_image.h"
#include "tests/host/render/texture_fixtures.h"

namespace host {
namespace {

// Gives neighbouring texels different values in all four channels, red in the low byte, so swapped
// axes or channels show up. Channels stay within a byte up to 13 x 9 (12 * 20 = 240, 8 * 30 =
// 240); beyond that they carry into the next.
TextureImage Gradient(int width, int height) {
  TextureImage image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.texels.push_back((x * 20) | ((y * 30) << 8) | (((x + y) * 10) << 16) | ((200 + x) << 24));
  return image;
}

TEST(TextureImage, PngAndJpegDecodeToTheirTexels) {
  const TextureImage sent = Gradient(7, 5);
  TextureImage got;
  std::string error;
  const std::vector<uint8_t> png = PngBytes(sent);
  ASSERT_TRUE(DecodeTextureImage(png.data(), png.size(), &got, &error)) << error;
  EXPECT_EQ(got.width, 7);
  EXPECT_EQ(got.height, 5);
  EXPECT_EQ(got.texels, sent.texels) << "PNG is lossless, alpha included";

  const TextureImage board = Checkerboard(16, 8, 8, 0x0000ff, 0xffffff);
  const std::vector<uint8_t> jpeg = JpegBytes(board);
  // Reuses the image that held the PNG, so its old size and texels must be replaced.
  ASSERT_TRUE(DecodeTextureImage(jpeg.data(), jpeg.size(), &got, &error)) << error;
  ASSERT_EQ(got.width, 16);
  ASSERT_EQ(got.height, 8);
  // Lossy, but each square keeps its colour away from the edge between them; JPEG has no alpha.
  const uint32_t left = got.texels[2 * 16 + 2], right = got.texels[2 * 16 + 13];
  EXPECT_GT(RedOf(left), 240u);
  EXPECT_LT(GreenOf(left), 20u);
  EXPECT_GT(GreenOf(right), 240u);
  EXPECT_EQ(left >> 24, 0xffu);
}

TEST(TextureImage, DamagedCutOrOversizedImagesAreRefused) {
  const std::vector<uint8_t> png = PngBytes(Gradient(7, 5));
  const std::vector<uint8_t> jpeg = JpegBytes(Checkerboard(16, 16, 4, 0, 0xffffff));
  // One texel high, so that only its width is out of range.
  const std::vector<uint8_t> wide = PngBytes(Checkerboard(kMostTextureSide + 1, 1, 1, 0, 0xffffff));
  const std::vector<uint8_t> text = {'G', 'I', 'F', '8', '9', 'a'};
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"not an image", text},
      {"no bytes", {}},
      {"a PNG cut in half", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
      {"a JPEG cut after its header", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 200)},
      {"a side beyond the cap", wide},
  };
  std::vector<uint8_t> scrambled = png;
  // Spares the signature and IHDR, the first 33 bytes, and the closing 12-byte IEND.
  for (size_t i = 40; i < scrambled.size() - 12; ++i) scrambled[i] ^= 0x5a;
  cases.push_back({"a PNG with scrambled data", scrambled});
  for (const Case& c : cases) {
    TextureImage got;
    std::string error;
    EXPECT_FALSE(DecodeTextureImage(c.bytes.data(), c.bytes.size(), &got, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_TRUE(got.texels.empty()) << c.what;
  }
}

TEST(TextureImage, MipmapsHalveDownToOneTexel) {
  // Each 2x2 block holds two black and two white texels: 510 / 4 = 127.5, rounded up to 0x80.
  const MipmappedTexture mips = MakeMipmaps(Checkerboard(8, 2, 1, 0x000000, 0xffffff));
  ASSERT_EQ(mips.levels.size(), 4u);  // 8x2, 4x1, 2x1, 1x1
  EXPECT_EQ(mips.levels[1].width, 4);
  EXPECT_EQ(mips.levels[1].height, 1);
  EXPECT_EQ(mips.levels[3].width, 1);
  // Black and white in equal parts average to grey, alpha kept.
  for (const TextureImage& level : {mips.levels[1], mips.levels[3]})
    for (uint32_t t : level.texels) EXPECT_EQ(t, 0xff808080u);
}

}  // namespace
}  // namespace host
