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
  const size_t count = static_cast<size_t>(bottom - top) * image.width;
  std::vector<uint32_t>& runs = frame->runs;
  runs.clear();
  if (count == 0) return;
  const PixelColor* pixels = image.colour.data() + static_cast<size_t>(top) * image.width;
  uint32_t* out = runs.data();
  size_t done = 0;   // runs written
  size_t start = 0;  // of the run not yet written
  // Room for n more runs; the vector grows only as far as runs are written (its new elements are zeroed).
  auto room = [&](size_t n) {
    if (runs.size() >= done + n) return;
    runs.resize(std::max(done + n, 2 * runs.size()));
    out = runs.data();
  };
  // Writes the run from start to end, in pieces of at most kMaxRun.
  auto write = [&](size_t end) {
    const PixelColor colour = pixels[start] & kColourMask;
    size_t length = end - start;
    for (; length > kMaxRun; length -= kMaxRun) out[done++] = colour | (kMaxRun - 1) << 24;
    out[done++] = colour | static_cast<uint32_t>(length - 1) << 24;
    start = end;
  };
  // A block's pixels are first compared with the one before them, without a branch per pixel, noting
  // where runs start; then its runs are written.
  constexpr size_t kBlock = 512;
  uint32_t starts[kBlock];
  typedef uint32_t Lanes __attribute__((vector_size(16)));
  for (size_t block = 1; block < count; block += kBlock) {
    const size_t stop = std::min(count, block + kBlock);
    size_t found = 0;
    PixelColor previous = pixels[block - 1] & kColourMask;
    auto compare = [&](size_t i) {
      const PixelColor colour = pixels[i] & kColourMask;
      starts[found] = static_cast<uint32_t>(i);
      found += colour != previous;
      previous = colour;
    };
    size_t i = block;
    for (; i + 8 <= stop; i += 8) {
      // Eight pixels of the colour before them are passed at once.
      Lanes a, b;
      std::memcpy(&a, pixels + i, sizeof a);
      std::memcpy(&b, pixels + i + 4, sizeof b);
      const Lanes want = Lanes{} + previous;
      const Lanes differs = ((a & kColourMask) != want) | ((b & kColourMask) != want);
      uint64_t half[2];
      std::memcpy(half, &differs, sizeof half);
      if ((half[0] | half[1]) == 0) continue;
      for (size_t k = 0; k < 8; ++k) compare(i + k);
    }
    for (; i < stop; ++i) compare(i);
    // A run per start, and the pieces of runs longer than kMaxRun: at most one for each kMaxRun pixels.
    room(found + (stop - start) / kMaxRun + 1);
    for (size_t k = 0; k < found; ++k) write(starts[k]);
  }
  room((count - start) / kMaxRun + 1);
  write(count);
  runs.resize(done);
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
