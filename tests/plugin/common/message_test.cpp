/*
 * Checks how SplitMessage divides a message at its first bar into caption and text. The table
 * covers empty sides and a missing bar, where the caption becomes a single space. A second test
 * formats first and splits afterwards, so a bar brought in by a value takes effect before the
 * format's own.
 */
#include "plugin/common/message.h"

#include <gtest/gtest.h>

#include <string>

#include "plugin/common/text_format.h"

namespace skelvane {

namespace {

struct SplitCase {
  const char* message;
  const char* caption;
  const char* text;
};

TEST(SplitMessage, CaptionIsWhatComesBeforeTheFirstBar) {
  const SplitCase cases[] = {
      {"No|Yes", "No", "Yes"}, {"one|two|three", "one", "two|three"}, {"no bar at all", " ", "no bar at all"},
      {"", " ", ""},           {"|text only", "", "text only"},       {"caption only|", "caption only", ""},
  };
  for (const SplitCase& c : cases) {
    // SplitMessage takes a writable buffer, so the literal is copied first.
    std::string copy = c.message;
    const char* caption = nullptr;
    const char* text = nullptr;
    SplitMessage(copy.data(), &caption, &text);
    EXPECT_STREQ(caption, c.caption) << c.message;
    EXPECT_STREQ(text, c.text) << c.message;
  }
}

TEST(SplitMessage, ABarInsideAValueMovesTheSplitForward) {
  char message[kMessageBufferSize];
  FormatText(message, sizeof message, "Duplicate %s|<%s>", "a|b", "Gate01");
  const char* caption = nullptr;
  const char* text = nullptr;
  SplitMessage(message, &caption, &text);
  EXPECT_STREQ(caption, "Duplicate a");
  EXPECT_STREQ(text, "b|<Gate01>");
}

}  // namespace

}  // namespace skelvane
