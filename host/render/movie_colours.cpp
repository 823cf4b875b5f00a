#include "host/render/movie_colours.h"

#include <bit>

namespace host {
namespace {

constexpr uint32_t kColourMask = 0x00ffffff;
constexpr uint32_t kUsed = 1u << 24;

size_t SlotHash(PixelColor colour, int shift) { return (colour * 0x9E3779B1u) >> shift; }

}  // namespace

void MovieColours::Add(const RunLengthFrame& frame, std::vector<uint32_t>* numberedRuns) {
  numberedRuns->resize(frame.runs.size());
  uint32_t* out = numberedRuns->data();
  for (uint32_t run : frame.runs) {
    const PixelColor colour = run & kColourMask;
    // Flat-shaded frames repeat a colour over runs that follow each other (a run holds at most 256 pixels).
    if (colour != lastColour_ || lastNumber_ == UINT32_MAX) {
      lastColour_ = colour;
      lastNumber_ = NumberOf(colour);
    }
    pixels_[lastNumber_] += (run >> 24) + 1;
    *out++ = lastNumber_ | (run & ~kColourMask);
  }
}

uint32_t MovieColours::NumberOf(PixelColor colour) {
  if (2 * (colours_.size() + 1) > keys_.size()) Grow();
  const size_t mask = keys_.size() - 1;
  for (size_t slot = SlotHash(colour, shift_);; slot = (slot + 1) & mask) {
    if (keys_[slot] == (colour | kUsed)) return numbers_[slot];
    if (keys_[slot] == 0) {
      keys_[slot] = colour | kUsed;
      numbers_[slot] = static_cast<uint32_t>(colours_.size());
      colours_.push_back(colour);
      pixels_.push_back(0);
      return numbers_[slot];
    }
  }
}

void MovieColours::Grow() {
  const size_t size = keys_.empty() ? 1024 : 2 * keys_.size();
  shift_ = 32 - std::countr_zero(size);
  keys_.assign(size, 0);
  numbers_.assign(size, 0);
  for (uint32_t number = 0; number < colours_.size(); ++number) {
    size_t slot = SlotHash(colours_[number], shift_);
    while (keys_[slot]) slot = (slot + 1) & (size - 1);
    keys_[slot] = colours_[number] | kUsed;
    numbers_[slot] = number;
  }
}

ColourHistogram MovieColours::Histogram() const {
  ColourHistogram histogram;
  histogram.reserve(colours_.size());
  for (size_t i = 0; i < colours_.size(); ++i) histogram.emplace(colours_[i], pixels_[i]);
  return histogram;
}

void MovieColours::Clear() { *this = MovieColours(); }

}  // namespace host
