// Frames with every kind of change an encoder has to handle, for the movie file tests.
#pragma once

#include <cstdint>
#include <vector>

#include "host/render/run_length_frame.h"

namespace host {

inline PixelColor TestColour(uint32_t n) {
  static const PixelColor colours[] = {0x000000, 0xffffff, 0x0000ff, 0x00ff00, 0xff0000, 0x808080,
                                       0x204060, 0xfcfcfc, 0x103050, 0x44cc88, 0x8844cc, 0xcc8844};
  return colours[n % 12];
}

// Frame 0 a pattern of runs and noise; then an equal frame; a change of one pixel in the last column; two
// changes far apart on one line and on lines far apart; a frame of noise; a frame back to the first.
inline std::vector<FrameImage> ChangingFrames(int width, int height) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  std::vector<FrameImage> frames;
  FrameImage f;
  f.Resize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      f.colour[y * width + x] = (x / 7 + y / 3) % 4 == 0 ? TestColour(next()) : TestColour(y);
  frames.push_back(f);
  frames.push_back(f);
  f.colour[(height / 2) * width + width - 1] ^= 0xffffff;
  frames.push_back(f);
  f.colour[0] = TestColour(3);
  f.colour[width - 1] = TestColour(4);
  f.colour[static_cast<size_t>(height - 1) * width + width / 2] = TestColour(5);
  frames.push_back(f);
  for (PixelColor& c : f.colour) c = TestColour(next());
  frames.push_back(f);
  frames.push_back(frames[0]);
  return frames;
}

inline std::vector<RunLengthFrame> Compressed(const std::vector<FrameImage>& images) {
  std::vector<RunLengthFrame> out;
  for (const FrameImage& i : images) out.push_back(CompressFrame(i));
  return out;
}

}  // namespace host
