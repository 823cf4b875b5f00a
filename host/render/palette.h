// The 256 colours of an 8-bit movie, chosen per movie from the colours it shows, and the mapping of
// rendered colours to them.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "host/render/run_length_frame.h"

namespace host {

struct Palette {
  std::vector<PixelColor> entries;  // at most 256
};

// A movie with at most maxColours colours keeps them exactly; otherwise the colours are split into boxes
// that each time divide the box with the largest error where the error falls most (a weighted median cut),
// and each box gives its weighted mean. Deterministic for a given histogram.
Palette ChoosePalette(const ColourHistogram& histogram, int maxColours = 256);

// The palette as a 64-level palette shows it: each component cut to 6 bits and widened back as readers do.
Palette ReduceToSixBits(const Palette& palette);

// Nearest palette entry of a colour; the colours of the movie are looked up once, in advance.
class PaletteMapper {
 public:
  PaletteMapper(const Palette& palette, const ColourHistogram& colours);
  uint8_t Map(PixelColor colour) const;

 private:
  uint8_t Nearest(PixelColor colour) const;
  Palette palette_;
  std::unordered_map<PixelColor, uint8_t> known_;
};

}  // namespace host
