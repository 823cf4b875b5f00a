/*
 * Turns each frame's runs of colours into runs of small numbers and adds up the pixels each colour
 * covers. Add asks NumberOf, which hands an unseen colour to Added for the next index, shared by
 * colours_ and pixels_. The slots only map colours to those indices, so Grow can rebuild them from
 * colours_ without changing a number already given out.
 */
#include "host/render/movie_colours.h"

#include <bit>

namespace host {
namespace {

constexpr uint32_t kColourMask = 0x00ffffff;
// Bit 24 lies above the colour, so black has the key 1 << 24 and not the 0 of an empty slot.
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
    // The top byte is the run's length less one: 0 counts 1 pixel, 255 counts 256.
    pixels_[lastNumber_] += (run >> 24) + 1;
    *out++ = lastNumber_ | (run & ~kColourMask);
  }
}

uint32_t MovieColours::NumberOf(PixelColor colour) {
  const size_t mask = slots_.size() - 1;
  for (size_t at = SlotHash(colour, shift_);; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.key == (colour | kUsed)) return slot.number;
    if (slot.key == 0) return Added(colour);
  }
}

uint32_t MovieColours::Added(PixelColor colour) {
  // Growing first keeps free slots for every probe to stop at: for colour 513, 2 * 513 exceeds
  // 1024 and the table doubles.
  if (2 * (colours_.size() + 1) > slots_.size()) Grow();
  const size_t mask = slots_.size() - 1;
  size_t at = SlotHash(colour, shift_);
  while (slots_[at].key) at = (at + 1) & mask;
  const auto number = static_cast<uint32_t>(colours_.size());
  slots_[at] = {colour | kUsed, number};
  colours_.push_back(colour);
  pixels_.push_back(0);
  return number;
}

void MovieColours::Grow() {
  const size_t size = 2 * slots_.size();
  shift_ = 32 - std::countr_zero(size);
  slots_.assign(size, Slot{});
  for (uint32_t number = 0; number < colours_.size(); ++number) {
    size_t at = SlotHash(colours_[number], shift_);
    while (slots_[at].key) at = (at + 1) & (size - 1);
    slots_[at] = {colours_[number] | kUsed, number};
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
