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
  const size_t count = image.colour.size();
  std::vector<uint32_t>& runs = frame->runs;
  runs.resize(count);  // a run per pixel at most
  if (count == 0) return;
  const PixelColor* pixels = image.colour.data();
  uint32_t* out = runs.data();
  size_t done = 0;  // runs written
  PixelColor colour = pixels[0] & kColourMask;
  uint32_t length = 1;
  // Without a branch per pixel: the run so far is written at every pixel, and kept when the pixel ends it.
  auto step = [&](PixelColor next) {
    next &= kColourMask;
    const bool ends = next != colour || length == kMaxRun;
    out[done] = colour | (length - 1) << 24;
    done += ends;
    length = ends ? 1 : length + 1;
    colour = next;
  };
  typedef uint32_t Lanes __attribute__((vector_size(16)));
  size_t i = 1;
  for (; i + 8 <= count; i += 8) {
    // Eight pixels that go on the run are passed at once.
    Lanes a, b;
    std::memcpy(&a, pixels + i, sizeof a);
    std::memcpy(&b, pixels + i + 4, sizeof b);
    const Lanes want = Lanes{} + colour;
    const Lanes differs = ((a & kColourMask) != want) | ((b & kColourMask) != want);
    uint64_t half[2];
    std::memcpy(half, &differs, sizeof half);
    if ((half[0] | half[1]) == 0 && length + 8 <= kMaxRun) {
      length += 8;
      continue;
    }
    for (size_t k = 0; k < 8; ++k) step(pixels[i + k]);
  }
  for (; i < count; ++i) step(pixels[i]);
  out[done++] = colour | (length - 1) << 24;
  runs.resize(done);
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
