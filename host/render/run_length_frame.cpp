#include "host/render/run_length_frame.h"

namespace host {
namespace {

constexpr uint32_t kColourMask = 0x00ffffff;
constexpr uint32_t kMaxRun = 256;

}  // namespace

RunLengthFrame CompressFrame(const FrameImage& image) {
  RunLengthFrame frame;
  frame.width = image.width;
  frame.height = image.height;
  const size_t count = image.colour.size();
  size_t i = 0;
  while (i < count) {
    const PixelColor colour = image.colour[i] & kColourMask;
    uint32_t length = 1;
    while (length < kMaxRun && i + length < count && (image.colour[i + length] & kColourMask) == colour) ++length;
    frame.runs.push_back(colour | ((length - 1) << 24));
    i += length;
  }
  return frame;
}

void ExpandFrame(const RunLengthFrame& frame, std::vector<PixelColor>* pixels) {
  const size_t total = static_cast<size_t>(frame.width) * frame.height;
  pixels->resize(total);
  size_t at = 0;
  for (uint32_t run : frame.runs) {
    const size_t length = (run >> 24) + 1;
    const PixelColor colour = run & kColourMask;
    for (size_t k = 0; k < length && at < total; ++k) (*pixels)[at++] = colour;
  }
  for (; at < total; ++at) (*pixels)[at] = 0;
}

void AddToHistogram(const RunLengthFrame& frame, ColourHistogram* histogram) {
  for (uint32_t run : frame.runs) (*histogram)[run & kColourMask] += (run >> 24) + 1;
}

}  // namespace host
