/*
 * Checks the text comparisons, with and without regard to case. SameText gives 0 for equal and 1
 * for different, so its result must not be read as a truth value; the ending test gives a bool and
 * the list search an index or -1.
 */
#include "plugin/common/text_compare.h"

#include <gtest/gtest.h>

namespace skelvane {

namespace {

TEST(SameText, ComparesBytesOrUpperCase) {
  EXPECT_EQ(SameText("GATE", "GATE", true), 0);
  EXPECT_EQ(SameText("gate", "GATE", true), 1);
  EXPECT_EQ(SameText("gate", "GATE", false), 0);
  EXPECT_EQ(SameText("gate", "GATES", false), 1);
  EXPECT_EQ(SameText("GATES", "gate", false), 1);
  EXPECT_EQ(SameText("", "", true), 0);
  // Not an order: "a" against "b" and "b" against "a" both give 1.
  EXPECT_EQ(SameText("a", "b", true), 1);
  EXPECT_EQ(SameText("b", "a", true), 1);
  // These two characters differ by 32, just like a letter's two cases, yet they must not be taken
  // as equal.
  EXPECT_EQ(SameText("[", "{", false), 1);
}

TEST(EndsWithText, NeedsANonEmptyEndingThatFits) {
  EXPECT_TRUE(EndsWithText("movie.FLC", ".flc", false));
  EXPECT_FALSE(EndsWithText("movie.FLC", ".flc", true));
  // An ending as long as the whole text still fits.
  EXPECT_TRUE(EndsWithText("movie.flc", "movie.flc", true));
  EXPECT_FALSE(EndsWithText("flc", ".flc", false));
  EXPECT_FALSE(EndsWithText("movie.flc", "", false));
  EXPECT_FALSE(EndsWithText(nullptr, "x", false));
}

TEST(IndexOfText, FindsTheFirstMatchingEntry) {
  // The null entry marks the end of the list, as no count is passed.
  const char* const keywords[] = {"GATE", "PASS", "RAIL", "gate", nullptr};
  EXPECT_EQ(IndexOfText("RAIL", keywords, true), 2);
  EXPECT_EQ(IndexOfText("gate", keywords, true), 3);
  // Without regard to case the first entry matches, though the exact spelling stands at index 3.
  EXPECT_EQ(IndexOfText("gate", keywords, false), 0);
  EXPECT_EQ(IndexOfText("VIST", keywords, false), -1);
  EXPECT_EQ(IndexOfText(nullptr, keywords, false), -1);
  EXPECT_EQ(IndexOfText("GATE", nullptr, false), -1);
}

}  // namespace

}  // namespace skelvane
