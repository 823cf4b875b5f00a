#include "host/render/run_length_frame.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {

constexpr uint32_t kColourMask = 0x00ffffff;
constexpr uint32_t kMaxRun = 256;

}  // namespace

RunLengthFrame CompressFrame(const FrameImage& image) {
  RunLengthFrame frame;
  CompressFrame(image, &frame);
  return frame;
}

void CompressFrame(const FrameImage& image, RunLengthFrame* frame) {
  frame->width = image.width;
  frame->height = image.height;
  frame->runs.clear();
  const size_t count = image.colour.size();
  const PixelColor* pixels = image.colour.data();
  typedef uint32_t Lanes __attribute__((vector_size(16)));
  constexpr size_t kLanes = 4;
  size_t i = 0;
  while (i < count) {
    const PixelColor colour = pixels[i] & kColourMask;
    const size_t end = std::min(count, i + kMaxRun);
    size_t next = i + 1;
    // Four pixels at a time while they all have the run's colour.
    const Lanes want = Lanes{} + colour;
    for (; next + kLanes <= end; next += kLanes) {
      Lanes four;
      std::memcpy(&four, pixels + next, sizeof four);
      const Lanes differs = (four & kColourMask) != want;
      if (differs[0] | differs[1] | differs[2] | differs[3]) break;
    }
    while (next < end && (pixels[next] & kColourMask) == colour) ++next;
    frame->runs.push_back(colour | static_cast<uint32_t>(next - i - 1) << 24);
    i = next;
  }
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

}  // namespace host
