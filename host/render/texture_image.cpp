/*
 * Turns PNG or JPEG bytes into packed 32-bit texels and builds the chain of halved images from
 * them. DecodeTextureImage picks a decoder by the leading bytes; both decoders put the stated size
 * through FitsCaps before they make room for texels, and report failure as false with a reason in
 * the error string. libpng reports errors by return value, but libjpeg jumps out of its own calls,
 * so its part runs under a setjmp with its buffer owned one level up. MakeMipmaps works on any
 * decoded image, each level made from the one before it.
 */
#include "host/render/texture_image.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

namespace host {
namespace {

// The 64-bit parameters keep the product exact. Both caps must hold: 4096 x 4096 is exactly
// 16777216 texels and passes, while 8192 x 4096 has allowed sides but too many texels.
bool FitsCaps(uint64_t width, uint64_t height, std::string* error) {
  if (width == 0 || height == 0) {
    *error = "an image without texels";
    return false;
  }
  if (width > kMostTextureSide || height > kMostTextureSide || width * height > kMostTextureTexels) {
    *error = "an image of " + std::to_string(width) + " x " + std::to_string(height) + " texels, more than " +
             std::to_string(kMostTextureTexels) + " or a side over " + std::to_string(kMostTextureSide);
    return false;
  }
  return true;
}

bool DecodePng(const uint8_t* data, size_t size, TextureImage* image, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) {
    *error = std::string("a damaged PNG (") + png.message + ")";
    return false;
  }
  if (!FitsCaps(png.width, png.height, error)) {
    png_image_free(&png);
    return false;
  }
  // Set between the two reads: the first fills in the file's own format, and the second converts
  // to the one asked for here, so grey, palette and opaque files also come out as four bytes a
  // texel.
  png.format = PNG_FORMAT_RGBA;
  image->width = static_cast<int>(png.width);
  image->height = static_cast<int>(png.height);
  image->texels.assign(static_cast<size_t>(png.width) * png.height, 0);
  if (!png_image_finish_read(&png, nullptr, image->texels.data(), 0, nullptr)) {
    *error = std::string("a damaged PNG (") + png.message + ")";
    png_image_free(&png);
    return false;
  }
  // The bytes of each texel are red, green, blue, alpha: on a little-endian machine, PixelColor's order.
  static_assert(sizeof(uint32_t) == 4);
  return true;
}

// The manager has to stay the first member: JpegFailed casts the library's pointer to it back to
// the whole struct.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// The library requires that this handler not return, and its default one ends the process. The
// message is formatted before the jump, while the error's details are at hand.
void JpegFailed(j_common_ptr info) {
  auto* failure = reinterpret_cast<JpegError*>(info->err);
  info->err->format_message(info, failure->message);
  std::longjmp(failure->jump, 1);
}

// Replaces the default that prints to stderr; decoding carries on after a warning.
void JpegWarned(j_common_ptr, int) {}

// Kept apart from anything with a destructor: the library leaves it by longjmp on damaged bytes.
bool DecodeJpegInto(const uint8_t* data, size_t size, std::vector<uint8_t>* rgb, int* width, int* height,
                    std::string* error) {
  jpeg_decompress_struct info;
  JpegError failure;
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = JpegFailed;
  failure.manager.emit_message = JpegWarned;
  failure.message[0] = 0;
  jpeg_create_decompress(&info);
  // Zero on the first pass; JpegFailed comes back here with 1 from whichever library call below
  // failed.
  if (setjmp(failure.jump)) {
    jpeg_destroy_decompress(&info);
    *error = std::string("a damaged JPEG (") + failure.message + ")";
    return false;
  }
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // Set after the header, whose reading resets it to a default, and before decompression starts,
  // which fixes it.
  info.out_color_space = JCS_RGB;
  if (!FitsCaps(info.image_width, info.image_height, error)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  *width = static_cast<int>(info.output_width);
  *height = static_cast<int>(info.output_height);
  uint8_t* pixels = nullptr;
  // The buffer is sized before any row is read, and only then.
  if (info.output_components == 3 && FitsCaps(info.output_width, info.output_height, error)) {
    rgb->resize(static_cast<size_t>(info.output_width) * info.output_height * 3);
    pixels = rgb->data();
  } else {
    // The string arrives empty, so if it still is, FitsCaps did not object and the component count
    // was at fault.
    if (error->empty()) *error = "a JPEG of an unusual layout";
    jpeg_destroy_decompress(&info);
    return false;
  }
  // jpeg_read_scanlines advances output_scanline, which both ends the loop and places the next
  // row.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels + static_cast<size_t>(info.output_scanline) * info.output_width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool DecodeJpeg(const uint8_t* data, size_t size, TextureImage* image, std::string* error) {
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  if (!DecodeJpegInto(data, size, &rgb, &width, &height, error)) return false;
  image->width = width;
  image->height = height;
  image->texels.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < image->texels.size(); ++i)
    image->texels[i] = rgb[3 * i] | (rgb[3 * i + 1] << 8) | (rgb[3 * i + 2] << 16) | 0xff000000u;
  return true;
}

}  // namespace

bool DecodeTextureImage(const uint8_t* data, size_t size, TextureImage* image, std::string* error) {
  *image = TextureImage();
  error->clear();
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  bool decoded = false;
  if (size >= sizeof kPng && std::memcmp(data, kPng, sizeof kPng) == 0)
    decoded = DecodePng(data, size, image, error);
  else if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff)
    decoded = DecodeJpeg(data, size, image, error);
  else
    *error = "neither a PNG nor a JPEG image";
  // A decoder can fail after setting the size and texels, so the caller gets an empty image
  // instead of a partial one.
  if (!decoded) *image = TextureImage();
  return decoded;
}

// A 5 x 3 image gives levels of 5 x 3, 2 x 1 and 1 x 1.
MipmappedTexture MakeMipmaps(TextureImage image) {
  MipmappedTexture texture;
  texture.levels.push_back(std::move(image));
  while (texture.levels.back().width > 1 || texture.levels.back().height > 1) {
    const TextureImage& from = texture.levels.back();
    TextureImage half;
    half.width = std::max(1, from.width / 2);
    half.height = std::max(1, from.height / 2);
    half.texels.resize(static_cast<size_t>(half.width) * half.height);
    // A side of one texel has no neighbour, so the step is 0 and the same texel counts twice.
    const int stepX = from.width > 1 ? 1 : 0, stepY = from.height > 1 ? 1 : 0;
    for (int y = 0; y < half.height; ++y) {
      for (int x = 0; x < half.width; ++x) {
        const size_t a = static_cast<size_t>(2 * y) * from.width + 2 * x;
        const size_t b = a + stepX, c = a + static_cast<size_t>(stepY) * from.width, d = c + stepX;
        uint32_t mean = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          // Each channel, alpha included, is averaged apart. Adding 2 rounds to nearest: 1, 2, 2,
          // 2 sum to 7 and give 2. Four times 255 gives 255, so nothing spills into the next
          // channel.
          const uint32_t sum = ((from.texels[a] >> shift) & 0xff) + ((from.texels[b] >> shift) & 0xff) +
                               ((from.texels[c] >> shift) & 0xff) + ((from.texels[d] >> shift) & 0xff);
          mean |= ((sum + 2) / 4) << shift;
        }
        half.texels[static_cast<size_t>(y) * half.width + x] = mean;
      }
    }
    // This may move the levels in memory, so the reference taken above is not used past here.
    texture.levels.push_back(std::move(half));
  }
  return texture;
}

}  // namespace host
