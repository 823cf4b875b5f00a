/*
 * Feeds three frames of runs to one MovieColours and keeps a histogram of its own alongside. Each
 * number handed out is checked by turning it back into its colour, while the pixel counts are
 * compared after the last frame, so they must add up across frames until Clear.
 */
#include "host/render/movie_colours.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(MovieColours, NumbersColoursInTheOrderSeenAndCountsTheirPixels) {
  // Far more colours than the table first holds, each in runs of several lengths, some after the other.
  MovieColours colours;
  ColourHistogram expected;
  std::vector<uint32_t> numbered;
  for (int frame = 0; frame < 3; ++frame) {
    RunLengthFrame runs;
    runs.width = 100;
    runs.height = 100;
    for (uint32_t i = 0; i < 5000; ++i) {
      // The multiplier is odd, so the 5000 products stay distinct in their low 24 bits and Count()
      // must be exactly 5000.
      const PixelColor colour = (i * 2654435761u) & 0xffffff;
      const uint32_t length = 1 + (i + frame) % 256;
      // The top byte holds the length less one, so a run of 256 is stored as 255.
      runs.runs.push_back(colour | (length - 1) << 24);
      expected[colour] += length;
      if (i % 7 == 0) {
        runs.runs.push_back(colour | 255u << 24);
        expected[colour] += 256;
      }
    }
    colours.Add(runs, &numbered);
    ASSERT_EQ(numbered.size(), runs.runs.size());
    for (size_t r = 0; r < runs.runs.size(); ++r) {
      EXPECT_EQ(numbered[r] >> 24, runs.runs[r] >> 24);
      ASSERT_LT(numbered[r] & 0xffffff, colours.Count());
      ASSERT_EQ(colours.Colour(numbered[r] & 0xffffff), runs.runs[r] & 0xffffff);
    }
  }
  EXPECT_EQ(colours.Count(), 5000u);
  EXPECT_EQ(colours.Colour(0), 0u);
  EXPECT_EQ(colours.Colour(1), 2654435761u & 0xffffff);
  EXPECT_EQ(colours.Histogram(), expected);
  colours.Clear();
  EXPECT_EQ(colours.Count(), 0u);
  EXPECT_TRUE(colours.Histogram().empty());
}

}  // namespace
}  // namespace host
