/*
 * Checks how one script line is split into words and how a word is read as a number. A split
 * yields the words, the line without its comment and the offset of each word; a line with a faulty
 * quote yields nothing and a reason.
 */
#include "host/script/script_words.h"

#include <gtest/gtest.h>

namespace {

using host::app::ParseInt;
using host::app::ParseNumber;
using host::app::SplitScriptLine;

TEST(ScriptWords, LinesSplitIntoWordsQuotesAndComments) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
    std::string code;
  };
  // A # opens a comment just where a word could begin, so a#b stays whole. Inside quotes, a
  // doubled quote stands for one: in """" the outer two enclose the word and the inner two give a
  // single quote character.
  const std::vector<Case> cases = {
      {"", {}, ""},
      {"   # only a comment", {}, ""},
      {"select A  B\tC", {"select", "A", "B", "C"}, "select A  B\tC"},
      {"rename A \"Big Box\" # and a comment", {"rename", "A", "Big Box"}, "rename A \"Big Box\""},
      {"echo a#b #c", {"echo", "a#b"}, "echo a#b"},
      {"answer file \"\"", {"answer", "file", ""}, "answer file \"\""},
      {"answer file \"with # inside\"", {"answer", "file", "with # inside"}, "answer file \"with # inside\""},
      {"range 0 10\r", {"range", "0", "10"}, "range 0 10"},
      {"rename A \"say \"\"hi\"\"\"", {"rename", "A", "say \"hi\""}, "rename A \"say \"\"hi\"\"\""},
      {"echo \"\"\"\" \"\"", {"echo", "\"", ""}, "echo \"\"\"\" \"\""},
  };
  for (const Case& c : cases) {
    auto split = SplitScriptLine(c.line);
    ASSERT_TRUE(split) << c.line;
    EXPECT_EQ(split->words, c.words) << c.line;
    EXPECT_EQ(split->code, c.code) << c.line;
    ASSERT_EQ(split->starts.size(), c.words.size());
  }
  auto split = SplitScriptLine("echo   a \"b c\"");
  // The offset of a quoted word is that of its opening quote, 9 here, and not of the b after it.
  EXPECT_EQ(split->starts, (std::vector<size_t>{0, 7, 9}));
}

TEST(ScriptWords, AnOpenOrGluedQuoteIsNotALine) {
  struct Case {
    const char* line;
    const char* why;
  };
  // Doubled quotes decide the reason. In "A""B C the pair is text, so the word never closes; in
  // "A"""B C the third quote closes it, and the B is glued on.
  const Case cases[] = {
      {"rename A \"Big Box", "a quote is not closed"},
      {"\"", "a quote is not closed"},
      {"rename \"A\"B C", "a quoted word goes on after its closing quote"},
      {"rename \"A\"\"B C", "a quote is not closed"},
      {"rename \"A\"\"\"B C", "a quoted word goes on after its closing quote"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(SplitScriptLine(c.line, &why)) << c.line;
    EXPECT_EQ(why, c.why) << c.line;
  }
}

TEST(ScriptWords, NumbersAreWholeWords) {
  EXPECT_EQ(ParseInt("12"), 12);
  EXPECT_EQ(ParseInt("-3"), -3);
  EXPECT_EQ(ParseInt("+7"), 7);
  // The whole word has to be a number that fits: 99999999999 is too large for a 32-bit int, and
  // even a leading space is refused.
  for (const char* word : {"", "12m", "1.5", "0x10", "+", "+-3", "99999999999", " 1"})
    EXPECT_FALSE(ParseInt(word)) << word;

  EXPECT_EQ(ParseNumber("-3.5e2"), -350.0);
  EXPECT_EQ(ParseNumber("10"), 10.0);
  EXPECT_EQ(ParseNumber("+.5"), 0.5);
  for (const char* word : {"", "12.5m", "abc", "inf", "nan", "1e999", "--1"}) EXPECT_FALSE(ParseNumber(word)) << word;
}

}  // namespace
