// Texture images: PNG and JPEG files decoded into texels, and the mipmap chain a renderer samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Texels packed like PixelColor (red in bits 0-7, green 8-15, blue 16-23), alpha in 24-31; rows from the top.
struct TextureImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> texels;
};

// The most a decoded texture may hold: each side, and its texels.
constexpr int kMostTextureSide = 8192;
constexpr size_t kMostTextureTexels = size_t{16} << 20;

// PNG or JPEG bytes, told apart by their signatures. False with the reason when the bytes are neither, are
// damaged, or the image is larger than the caps above (which are checked before the texels are made).
bool DecodeTextureImage(const uint8_t* data, size_t size, TextureImage* image, std::string* error);

// The image and its halvings down to a texel: each side halved and rounded down (at least 1), each texel
// the mean of the two by two it covers (of an odd side, the last column or row is left out).
struct MipmappedTexture {
  std::vector<TextureImage> levels;  // levels[0] is the image itself
};
MipmappedTexture MakeMipmaps(TextureImage image);

}  // namespace host
