/*
 * Checks the rules that turn node names into numbers and numbers into names, using plain strings
 * and no scene. The digit readers come first, then the names of gates, Passes, Rails and Vista
 * Points, and last the builders, whose output is fed back into a parser. The Rail and Vista Point
 * parsers hand out the numbers they could read even when they refuse the name, so a caller must go
 * by the result and not by the numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "plugin/scene/network_model.h"

namespace skelvane {

namespace {

TEST(ParseDigits, DigitsOnlyWithLeadingZerosPassedOver) {
  EXPECT_EQ(ParseDigits("0"), 0);
  // An empty text counts as zero and not as an error, so a caller that needs at least one digit
  // has to test for that itself.
  EXPECT_EQ(ParseDigits(""), 0);
  EXPECT_EQ(ParseDigits("000"), 0);
  EXPECT_EQ(ParseDigits("007"), 7);
  EXPECT_EQ(ParseDigits("123"), 123);
  EXPECT_EQ(ParseDigits("12a"), -1);
  EXPECT_EQ(ParseDigits("-1"), -1);
  EXPECT_EQ(ParseDigits(" 1"), -1);
  EXPECT_EQ(ParseDigits("99999999999999999999"), 2147483647);  // saturates instead of overflowing
}

TEST(ParseFixedDigits, ExactlyCountCharacters) {
  // Reads just three characters, so the x after them does no harm, whereas a text that ends early
  // gives -1.
  EXPECT_EQ(ParseFixedDigits("012x", 3), 12);
  EXPECT_EQ(ParseFixedDigits("01", 3), -1);
  EXPECT_EQ(ParseFixedDigits("0a2", 3), -1);
  EXPECT_EQ(ParseFixedDigits("999", 3), 999);
  EXPECT_EQ(ParseFixedDigits("", 0), 0);
}

TEST(GateNames, TwoDigitsBelowOneHundredThreeFromThere) {
  struct Case {
    const char* name;
    bool gate;
    int32_t number;
    bool vista;
  };
  const Case cases[] = {
      {"Gate00", true, 0, false},    {"Gate07", true, 7, false},     {"Gate99", true, 99, false},
      {"Gate100", true, 100, false}, {"Gate899", true, 899, false},  {"Gate900", true, 900, true},
      {"Gate999", true, 999, true},  {"Gate007", false, -1, false},  {"Gate099", false, -1, false},
      {"Gate7", false, -1, false},   {"Gate1000", false, -1, false}, {"gate07", false, -1, false},
      {"Gate-1", false, -1, false},  {"Gate 7", false, -1, false},   {"Gate0x", false, -1, false},
      {"Gate", false, -1, false},    {"", false, -1, false},         {"GateXY", false, -1, false},
  };
  for (const Case& c : cases) {
    // The odd start value shows that the parser writes -1 when it refuses a name and does not
    // leave the output alone.
    int32_t number = 12345;
    EXPECT_EQ(ParseGateName(c.name, &number), c.gate) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
    int32_t vistaNumber = 12345;
    EXPECT_EQ(ParseVistaGateName(c.name, &vistaNumber), c.vista) << c.name;
    EXPECT_EQ(vistaNumber, c.number) << c.name;  // whatever the gate test gave, also below 900
  }
  // The number may be left out when only the answer matters.
  EXPECT_TRUE(ParseGateName("Gate42"));
  EXPECT_FALSE(ParseGateName(nullptr));
}

TEST(PassNames, FourToFourteenBytesBeginningWithPass) {
  EXPECT_TRUE(IsPassName("Pass"));
  EXPECT_TRUE(IsPassName("Pass12"));
  EXPECT_TRUE(IsPassName("PassNorthWing"));
  // The limit includes the prefix, which leaves ten bytes after "Pass".
  EXPECT_TRUE(IsPassName("Pass0123456789"));    // 14 bytes
  EXPECT_FALSE(IsPassName("Pass01234567890"));  // 15 bytes
  EXPECT_FALSE(IsPassName("pass01"));
  EXPECT_FALSE(IsPassName("Pas"));
  EXPECT_FALSE(IsPassName(nullptr));
}

TEST(RailNames, NumbersReadAsFarAsTheNameGoes) {
  struct Case {
    const char* name;
    bool rail;
    int32_t from, to;
  };
  // Reading stops at the first fault: Rail001-o002 gives 1 and -1, and Rail00Xto002 gives -1 twice
  // although its second number is sound. Rail002to001 gives both numbers but is refused, since the
  // first must be the lower.
  const Case cases[] = {
      {"Rail001to002", true, 1, 2},     {"Rail000to999", true, 0, 999}, {"Rail002to001", false, 2, 1},
      {"Rail001to001", false, 1, 1},    {"Rail01to002", false, -1, -1}, {"Rail001-o002", false, 1, -1},
      {"Rail00Xto002", false, -1, -1},  {"Rail001to00X", false, 1, -1}, {"rail001to002", false, -1, -1},
      {"Rail001to0023", false, -1, -1},
  };
  for (const Case& c : cases) {
    int32_t from = 12345, to = 12345;
    EXPECT_EQ(ParseRailName(c.name, &from, &to), c.rail) << c.name;
    EXPECT_EQ(from, c.from) << c.name;
    EXPECT_EQ(to, c.to) << c.name;
  }
  EXPECT_TRUE(ParseRailName("Rail003to004"));
}

TEST(VistaPointNames, BothGatesAreVistaGatesLowerFirst) {
  struct Case {
    const char* name;
    bool vista;
    int32_t from, to;
  };
  // VP899to950 reads well and is refused only because 899 lies below the vista range.
  const Case cases[] = {
      {"VP900to901", true, 900, 901},  {"VP899to950", false, 899, 950}, {"VP950to900", false, 950, 900},
      {"VP900to900", false, 900, 900}, {"VP90to0901", false, -1, -1},   {"VP900-o901", false, 900, -1},
      {"VP900to9011", false, -1, -1},  {"Vp900to901", false, -1, -1},
  };
  for (const Case& c : cases) {
    int32_t from = 12345, to = 12345;
    EXPECT_EQ(ParseVistaPointName(c.name, &from, &to), c.vista) << c.name;
    EXPECT_EQ(from, c.from) << c.name;
    EXPECT_EQ(to, c.to) << c.name;
  }
}

TEST(NameBuilders, FillTheNumbersInTheirOrder) {
  // Must hold the twelve characters of a Rail name and the end byte.
  char name[kLinkSlotSize];
  FormatRailName(3, 5, name);
  EXPECT_STREQ(name, "Rail003to005");
  FormatRailName(12, 100, name);
  EXPECT_STREQ(name, "Rail012to100");
  FormatVistaPointName(900, 951, name);
  EXPECT_STREQ(name, "VP900to951");
  int32_t from = 0, to = 0;
  FormatRailName(7, 42, name);
  EXPECT_TRUE(ParseRailName(name, &from, &to));
  EXPECT_EQ(from, 7);
  EXPECT_EQ(to, 42);
}

}  // namespace

}  // namespace skelvane
