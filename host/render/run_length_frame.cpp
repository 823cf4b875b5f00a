#include "host/render/run_length_frame.h"

#include <algorithm>
#include <cstddef>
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

void CompressFrame(const FrameImage& image, RunLengthFrame* frame) { CompressRows(image, 0, image.height, frame); }

void CompressRows(const FrameImage& image, int top, int bottom, RunLengthFrame* frame) {
  frame->width = image.width;
  frame->height = bottom - top;
  frame->runs.clear();
  const size_t count = static_cast<size_t>(bottom - top) * image.width;
  const PixelColor* pixels = image.colour.data() + static_cast<size_t>(top) * image.width;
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

void AppendRows(RunLengthFrame* frame, const RunLengthFrame& rows) {
  frame->width = rows.width;
  frame->height += rows.height;
  if (rows.runs.empty()) return;
  // Runs of one colour follow each other only when the first is full, so the colour that crosses the
  // seam is one stretch, split again here as if it had been compressed whole.
  const PixelColor colour = rows.runs.front() & kColourMask;
  uint64_t length = 0;
  while (!frame->runs.empty() && (frame->runs.back() & kColourMask) == colour) {
    length += (frame->runs.back() >> 24) + 1;
    frame->runs.pop_back();
  }
  size_t first = 0;
  for (; first < rows.runs.size() && (rows.runs[first] & kColourMask) == colour; ++first)
    length += (rows.runs[first] >> 24) + 1;
  for (; length > 0; length -= std::min<uint64_t>(length, kMaxRun))
    frame->runs.push_back(colour | ((static_cast<uint32_t>(std::min<uint64_t>(length, kMaxRun)) - 1) << 24));
  frame->runs.insert(frame->runs.end(), rows.runs.begin() + static_cast<std::ptrdiff_t>(first), rows.runs.end());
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
