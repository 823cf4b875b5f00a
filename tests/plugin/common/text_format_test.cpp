/*
 * Checks that formatting and copying into a fixed buffer stay inside it, end the text with a
 * terminator and report by their result whether it fitted.
 */
#include "plugin/common/text_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace skelvane {

namespace {

// A buffer of 8 bytes between guard bytes that no routine may touch.
struct Guarded {
  // Arrays of char in one struct lie side by side without padding, so a write just outside the
  // buffer lands in a guard.
  char before[8];
  char buffer[8];
  char after[8];
  Guarded() {
    std::memset(before, 'G', sizeof before);
    // The filling holds no terminator, so one found later was written by the routine under test.
    std::memset(buffer, 'x', sizeof buffer);
    std::memset(after, 'G', sizeof after);
  }
  bool GuardsIntact() const {
    for (char c : before)
      if (c != 'G') return false;
    for (char c : after)
      if (c != 'G') return false;
    return true;
  }
};

TEST(FormatText, LongerTextIsCutInsideTheBuffer) {
  Guarded g;
  // The full text "abcdef-42" has nine characters, of which seven fit beside the terminator.
  EXPECT_FALSE(FormatText(g.buffer, sizeof g.buffer, "%s-%d", "abcdef", 42));
  EXPECT_STREQ(g.buffer, "abcdef-");
  EXPECT_TRUE(g.GuardsIntact());

  EXPECT_TRUE(FormatText(g.buffer, sizeof g.buffer, "%d%%", 7));
  EXPECT_STREQ(g.buffer, "7%");
}

TEST(FormatText, NullFormatGivesAnEmptyText) {
  Guarded g;
  EXPECT_FALSE(FormatText(g.buffer, sizeof g.buffer, nullptr));
  EXPECT_STREQ(g.buffer, "");
}

TEST(CopyText, CutsToTheBufferAndReportsIt) {
  Guarded g;
  EXPECT_FALSE(CopyText(g.buffer, sizeof g.buffer, "0123456789"));
  EXPECT_STREQ(g.buffer, "0123456");
  EXPECT_TRUE(g.GuardsIntact());
  EXPECT_TRUE(CopyText(g.buffer, sizeof g.buffer, "0123456"));
  // A null source gives an empty text and still counts as a fit, unlike a null format.
  EXPECT_TRUE(CopyText(g.buffer, sizeof g.buffer, nullptr));
  EXPECT_STREQ(g.buffer, "");
}

}  // namespace

}  // namespace skelvane
