/*
 * Checks the way from a histogram of colours to a palette and from there to an index for each
 * pixel colour. ChoosePalette picks the entries, and a PaletteMapper built from the same histogram
 * finds the nearest entry for a colour. Up to 256 colours must survive unchanged; beyond that the
 * choice must be close, repeatable and the same as the pinned one.
 */
#include "host/render/palette.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "host/sdk/values.h"

namespace host {
namespace {

// Squared, with no root taken, so limits compared with it must be squared as well.
long Distance(PixelColor a, PixelColor b) {
  const long dr = static_cast<long>(RedOf(a)) - RedOf(b), dg = static_cast<long>(GreenOf(a)) - GreenOf(b),
             db = static_cast<long>(BlueOf(a)) - BlueOf(b);
  return dr * dr + dg * dg + db * db;
}

TEST(Palette, FewColoursAreKeptExactly) {
  ColourHistogram histogram;
  for (unsigned i = 0; i < 256; ++i) histogram[RGBColor(i, 255 - i, (i * 7) & 0xff)] = 1 + i;
  const Palette palette = ChoosePalette(histogram);
  ASSERT_EQ(palette.entries.size(), 256u);
  const PaletteMapper mapper(palette, histogram);
  for (const auto& [colour, count] : histogram) EXPECT_EQ(palette.entries[mapper.Map(colour)], colour);
}

TEST(Palette, ManyColoursAreCutFaithfullyAndRepeatably) {
  // Flat-shaded scenes: a few base colours, each at many light levels, one of them dominant.
  ColourHistogram histogram;
  const PixelColor bases[] = {RGBColor(200, 40, 40), RGBColor(40, 200, 40), RGBColor(60, 60, 220),
                              RGBColor(230, 230, 230), RGBColor(150, 110, 30)};
  for (int b = 0; b < 5; ++b)
    for (int level = 0; level < 200; ++level) {
      const float k = 0.3f + 0.7f * level / 199.0f;
      const PixelColor c =
          RGBColor(static_cast<unsigned>(RedOf(bases[b]) * k), static_cast<unsigned>(GreenOf(bases[b]) * k),
                   static_cast<unsigned>(BlueOf(bases[b]) * k));
      // Truncation to whole levels can make neighbouring steps the same colour, hence adding to
      // the count instead of setting it.
      histogram[c] += 10;
    }
  const PixelColor background = RGBColor(0, 0, 0);
  // A hundred times the pixels of all the shades together, which come to 5 * 200 * 10 = 10000.
  histogram[background] = 1000000;
  ASSERT_GT(histogram.size(), 256u);

  const Palette palette = ChoosePalette(histogram);
  ASSERT_EQ(palette.entries.size(), 256u);
  EXPECT_EQ(ChoosePalette(histogram).entries, palette.entries);
  const PaletteMapper mapper(palette, histogram);
  EXPECT_EQ(palette.entries[mapper.Map(background)], background);
  long worst = 0;
  for (const auto& [colour, count] : histogram) {
    // The mapping is the nearest entry.
    const uint8_t index = mapper.Map(colour);
    // Compares distances and not indices, so when two entries are equally near either one is
    // accepted.
    for (PixelColor e : palette.entries) ASSERT_LE(Distance(palette.entries[index], colour), Distance(e, colour));
    worst = std::max(worst, Distance(palette.entries[index], colour));
  }
  // The limit of 48 is on the sum of the squares: a single component may be off by 6 (36) if the
  // others match, but not by 7 (49).
  EXPECT_LE(worst, 3 * 4 * 4);  // within 4 levels per component
}

TEST(Palette, TheCutsOfThousandsOfColoursStayAsTheyWere) {
  // Boxes this large are ordered by the bytes of their keys, small ones by comparing: both must give the
  // order the cuts were first chosen in, so the palette is pinned as that first choice made it.
  ColourHistogram histogram;
  uint32_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 1664525u + 1013904223u;
    // The colour comes from the upper 24 bits and the weight, 1 to 256, from the low byte.
    histogram[(state >> 8) & 0xffffff] += 1 + (state & 0xff);
  }
  const Palette palette = ChoosePalette(histogram);
  ASSERT_EQ(palette.entries.size(), 256u);
  uint64_t hash = 1469598103934665603ull;
  // Each step depends on the one before, so the order of the entries is pinned along with their
  // values.
  for (PixelColor c : palette.entries) hash = (hash ^ c) * 1099511628211ull;
  EXPECT_EQ(hash, 0x8f02a2069fed0843ull);
}

TEST(Palette, ColoursNotSeenBeforeMapToTheNearestEntry) {
  ColourHistogram histogram{{RGBColor(0, 0, 0), 5}, {RGBColor(255, 255, 255), 5}, {RGBColor(255, 0, 0), 5}};
  const Palette palette = ChoosePalette(histogram);
  const PaletteMapper mapper(palette, histogram);
  // The squared distance to red is 225 + 400 + 100 = 725, against 58100 to black.
  EXPECT_EQ(palette.entries[mapper.Map(RGBColor(240, 20, 10))], RGBColor(255, 0, 0));
  EXPECT_EQ(palette.entries[mapper.Map(RGBColor(20, 20, 10))], RGBColor(0, 0, 0));
}

TEST(Palette, SixBitPaletteWidensLikeReaders) {
  Palette palette;
  palette.entries = {RGBColor(255, 0, 128), RGBColor(3, 4, 7)};
  const Palette six = ReduceToSixBits(palette);
  EXPECT_EQ(six.entries[0], RGBColor(255, 0, 130));  // 128 -> 32 -> 130
  // Components are cut, not rounded: 3 becomes 0, and both 4 and 7 become 1, which widens to 4.
  EXPECT_EQ(six.entries[1], RGBColor(0, 4, 4));
}

}  // namespace
}  // namespace host
