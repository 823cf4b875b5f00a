// The colours a paletted movie shows, numbered in the order they first appear, with how many pixels show
// each: its frames wait as runs of these numbers, so that counting the colours and mapping them to the
// palette at the end cost a look-up per run of a new colour's number, and then an array index.
#pragma once

#include <cstdint>
#include <vector>

#include "host/render/run_length_frame.h"

namespace host {

class MovieColours {
 public:
  // Counts the frame's pixels and gives its runs with each colour replaced by its number (below 2^24, as
  // colours are).
  void Add(const RunLengthFrame& frame, std::vector<uint32_t>* numberedRuns);
  size_t Count() const { return colours_.size(); }
  PixelColor Colour(uint32_t number) const { return colours_[number]; }
  ColourHistogram Histogram() const;
  void Clear();

 private:
  uint32_t NumberOf(PixelColor colour);
  uint32_t Added(PixelColor colour);  // a colour not seen before
  void Grow();

  std::vector<PixelColor> colours_;  // by number
  std::vector<uint64_t> pixels_;     // by number
  // Open addressed by a hash of the colour, at most half full.
  struct Slot {
    uint32_t key = 0;  // the colour with bit 24 set; 0: empty
    uint32_t number = 0;
  };
  std::vector<Slot> slots_ = std::vector<Slot>(1024);
  int shift_ = 22;  // 32 less the bits of a slot's index
  PixelColor lastColour_ = 0;
  uint32_t lastNumber_ = UINT32_MAX;
};

}  // namespace host
