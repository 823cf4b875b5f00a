// One rendered frame: colour and depth per pixel, rows from the top.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace host {

// Colours are packed like WireColor: red in bits 0-7, green 8-15, blue 16-23.
using PixelColor = uint32_t;

inline unsigned RedOf(PixelColor c) { return c & 0xff; }
inline unsigned GreenOf(PixelColor c) { return (c >> 8) & 0xff; }
inline unsigned BlueOf(PixelColor c) { return (c >> 16) & 0xff; }

struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<PixelColor> colour;
  // Reciprocal of the view depth: larger is nearer, 0 is nothing drawn.
  std::vector<float> inverseDepth;

  void Resize(int w, int h) {
    width = w;
    height = h;
    colour.assign(static_cast<size_t>(w) * h, 0);
    inverseDepth.assign(static_cast<size_t>(w) * h, 0.0f);
  }
  void Clear(PixelColor background) {
    std::fill(colour.begin(), colour.end(), background);
    std::fill(inverseDepth.begin(), inverseDepth.end(), 0.0f);
  }
  PixelColor At(int x, int y) const { return colour[static_cast<size_t>(y) * width + x]; }
};

}  // namespace host
