#include "host/render/palette.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace host {
namespace {

struct WeightedColour {
  PixelColor colour;
  uint64_t count;
};

unsigned Channel(PixelColor c, int axis) { return (c >> (8 * axis)) & 0xff; }

struct Box {
  size_t begin = 0, end = 0;
  double error = 0;    // weighted squared distance of its colours to their mean
  int splitAxis = -1;  // -1: cannot be split
  size_t splitAt = 0;
};

struct Sums {
  double weight = 0, sum[3] = {0, 0, 0}, squares = 0;
  void Add(const WeightedColour& c) {
    const double w = static_cast<double>(c.count);
    weight += w;
    for (int a = 0; a < 3; ++a) {
      const double v = Channel(c.colour, a);
      sum[a] += w * v;
      squares += w * v * v;
    }
  }
  double Error() const {
    if (weight <= 0) return 0;
    double e = squares;
    for (double s : sum) e -= s * s / weight;
    return std::max(0.0, e);
  }
};

// Orders the box by its colours' values along the axis, then by the colours themselves. That key is
// unique, so the order is the same whichever way it is reached; large boxes are sorted by the bytes of
// the key, as there are many of them at every cut of a movie of many colours.
void SortAlong(std::vector<WeightedColour>& colours, const Box& box, int axis, std::vector<WeightedColour>& scratch) {
  WeightedColour* const first = colours.data() + box.begin;
  const size_t n = box.end - box.begin;
  constexpr size_t kSortedByComparing = 64;
  if (n <= kSortedByComparing) {
    std::sort(first, first + n, [axis](const WeightedColour& a, const WeightedColour& b) {
      const unsigned ca = Channel(a.colour, axis), cb = Channel(b.colour, axis);
      return ca != cb ? ca < cb : a.colour < b.colour;
    });
    return;
  }
  // Least significant byte first: red, green and blue of the colour, then its value along the axis.
  auto byteOf = [axis](const WeightedColour& c, int pass) {
    return pass < 3 ? Channel(c.colour, pass) : Channel(c.colour, axis);
  };
  size_t counts[4][256] = {};
  for (size_t i = 0; i < n; ++i)
    for (int pass = 0; pass < 4; ++pass) ++counts[pass][byteOf(first[i], pass)];
  if (scratch.size() < n) scratch.resize(n);
  WeightedColour* from = first;
  WeightedColour* to = scratch.data();
  for (int pass = 0; pass < 4; ++pass) {
    size_t at[256];
    size_t sum = 0;
    for (int b = 0; b < 256; ++b) {
      at[b] = sum;
      sum += counts[pass][b];
    }
    for (size_t i = 0; i < n; ++i) to[at[byteOf(from[i], pass)]++] = from[i];
    std::swap(from, to);
  }
  // Four passes end where they began.
  assert(from == first);
}

// Finds, over the three axes, the cut of the box that leaves the least error in its two halves.
void Evaluate(std::vector<WeightedColour>& colours, Box* box, std::vector<WeightedColour>& scratch) {
  Sums all;
  for (size_t i = box->begin; i < box->end; ++i) all.Add(colours[i]);
  box->error = all.Error();
  box->splitAxis = -1;
  if (box->end - box->begin < 2) return;
  double best = std::numeric_limits<double>::infinity();
  std::vector<double> prefixError(box->end - box->begin);
  for (int axis = 0; axis < 3; ++axis) {
    SortAlong(colours, *box, axis, scratch);
    Sums left;
    for (size_t i = box->begin; i + 1 < box->end; ++i) {
      left.Add(colours[i]);
      prefixError[i - box->begin] = left.Error();
    }
    Sums right;
    for (size_t i = box->end - 1; i > box->begin; --i) {
      right.Add(colours[i]);
      // Cut between i - 1 and i; only where the axis value changes, so equal values stay together.
      if (Channel(colours[i - 1].colour, axis) == Channel(colours[i].colour, axis)) continue;
      const double total = prefixError[i - 1 - box->begin] + right.Error();
      if (total < best) {
        best = total;
        box->splitAxis = axis;
        box->splitAt = i;
      }
    }
  }
}

PixelColor Mean(const std::vector<WeightedColour>& colours, const Box& box) {
  Sums s;
  for (size_t i = box.begin; i < box.end; ++i) s.Add(colours[i]);
  PixelColor out = 0;
  for (int a = 0; a < 3; ++a) {
    const long v = std::lround(s.weight > 0 ? s.sum[a] / s.weight : 0);
    out |= static_cast<PixelColor>(std::clamp(v, 0L, 255L)) << (8 * a);
  }
  return out;
}

unsigned Widen6(unsigned v8) {
  const unsigned v6 = v8 >> 2;
  return (v6 << 2) | (v6 >> 4);
}

}  // namespace

Palette ChoosePalette(const ColourHistogram& histogram, int maxColours) {
  assert(maxColours >= 1 && maxColours <= 256);
  std::vector<WeightedColour> colours;
  colours.reserve(histogram.size());
  for (const auto& [colour, count] : histogram)
    if (count > 0) colours.push_back({colour & 0xffffff, count});
  std::sort(colours.begin(), colours.end(),
            [](const WeightedColour& a, const WeightedColour& b) { return a.colour < b.colour; });

  Palette palette;
  if (colours.size() <= static_cast<size_t>(maxColours)) {
    for (const WeightedColour& c : colours) palette.entries.push_back(c.colour);
    return palette;
  }

  std::vector<WeightedColour> scratch;
  std::vector<Box> boxes(1);
  boxes[0].end = colours.size();
  Evaluate(colours, &boxes[0], scratch);
  while (boxes.size() < static_cast<size_t>(maxColours)) {
    Box* worst = nullptr;
    for (Box& b : boxes)
      if (b.splitAxis >= 0 && (!worst || b.error > worst->error)) worst = &b;
    if (!worst) break;
    SortAlong(colours, *worst, worst->splitAxis, scratch);
    Box upper;
    upper.begin = worst->splitAt;
    upper.end = worst->end;
    worst->end = worst->splitAt;
    Evaluate(colours, worst, scratch);
    Evaluate(colours, &upper, scratch);
    boxes.push_back(upper);
  }
  for (const Box& b : boxes) palette.entries.push_back(Mean(colours, b));
  return palette;
}

Palette ReduceToSixBits(const Palette& palette) {
  Palette out;
  for (PixelColor c : palette.entries)
    out.entries.push_back(Widen6(RedOf(c)) | (Widen6(GreenOf(c)) << 8) | (Widen6(BlueOf(c)) << 16));
  return out;
}

PaletteMapper::PaletteMapper(const Palette& palette, const ColourHistogram& colours) : palette_(palette) {
  assert(!palette_.entries.empty() && palette_.entries.size() <= 256);
  known_.reserve(colours.size());
  for (const auto& entry : colours) known_.emplace(entry.first & 0xffffff, Nearest(entry.first));
}

uint8_t PaletteMapper::Map(PixelColor colour) const {
  const auto found = known_.find(colour & 0xffffff);
  return found != known_.end() ? found->second : Nearest(colour);
}

uint8_t PaletteMapper::Nearest(PixelColor colour) const {
  int best = 0;
  long bestDistance = std::numeric_limits<long>::max();
  for (size_t i = 0; i < palette_.entries.size(); ++i) {
    const PixelColor p = palette_.entries[i];
    const long dr = static_cast<long>(RedOf(p)) - RedOf(colour);
    const long dg = static_cast<long>(GreenOf(p)) - GreenOf(colour);
    const long db = static_cast<long>(BlueOf(p)) - BlueOf(colour);
    const long d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return static_cast<uint8_t>(best);
}

}  // namespace host
