#include "host/render/run_length_frame.h"

#include <algorithm>
#include <cstddef>

namespace host {
namespace {

constexpr uint32_t kColourMask = 0x00ffffff;
constexpr uint32_t kMaxRun = 256;

}  // namespace

RunLengthFrame CompressFrame(const FrameImage& image) { return CompressRows(image, 0, image.height); }

RunLengthFrame CompressRows(const FrameImage& image, int top, int bottom) {
  RunLengthFrame frame;
  frame.width = image.width;
  frame.height = bottom - top;
  const PixelColor* pixels = image.colour.data() + static_cast<size_t>(top) * image.width;
  const size_t count = static_cast<size_t>(bottom - top) * image.width;
  size_t i = 0;
  while (i < count) {
    const PixelColor colour = pixels[i] & kColourMask;
    uint32_t length = 1;
    while (length < kMaxRun && i + length < count && (pixels[i + length] & kColourMask) == colour) ++length;
    frame.runs.push_back(colour | ((length - 1) << 24));
    i += length;
  }
  return frame;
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

void AddToHistogram(const RunLengthFrame& frame, ColourHistogram* histogram) {
  for (uint32_t run : frame.runs) (*histogram)[run & kColourMask] += (run >> 24) + 1;
}

}  // namespace host
