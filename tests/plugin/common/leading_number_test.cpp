/*
 * Checks the two parsers that take a number from the start of a text and ignore what follows. Both
 * give 0 for a null text or one that does not start with a number.
 */
#include "plugin/common/leading_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace skelvane {

namespace {

TEST(ParseLeadingReal, TakesTheLongestLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  };
  // An exponent without digits is dropped, so "2e+" gives 2. Hexadecimal, "inf", "nan" and a
  // leading blank are not accepted: "0x1A" stops after its 0.
  const Case cases[] = {
      {"12.5m", 12.5}, {"abc", 0},     {"", 0},         {"-3", -3},         {"+4.25", 4.25}, {".5", 0.5},
      {"5.", 5},       {"-.5x", -0.5}, {".", 0},        {"-", 0},           {"1e3", 1000},   {"1E-2", 0.01},
      {"2e", 2},       {"2e+", 2},     {"2ex", 2},      {"1.5e+06", 1.5e6}, {"0x1A", 0},     {"inf", 0},
      {"nan", 0},      {" 7", 0},      {"007.50", 7.5}, {"1,5", 1},         {"3.0.1", 3.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseLeadingReal(c.text), c.value) << c.text;
  EXPECT_EQ(ParseLeadingReal(nullptr), 0);
}

TEST(ParseLeadingReal, OutOfRangeExponentsGiveInfinityOrZero) {
  EXPECT_TRUE(std::isinf(ParseLeadingReal("1e999")));
  EXPECT_LT(ParseLeadingReal("-1e999"), 0);
  EXPECT_NEAR(ParseLeadingReal("1e-999"), 0, 1e-300);
}

TEST(ParseLeadingInt, TakesSignAndDigitsAndSaturates) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // Values beyond 32 bits stop at the nearest limit instead of wrapping. -2147483648 is the lowest
  // value itself and has no positive counterpart in int32_t.
  const Case cases[] = {
      {"42", 42},
      {"-12x", -12},
      {"+7", 7},
      {"x1", 0},
      {"", 0},
      {"-", 0},
      {"3.9", 3},
      {"99999999999", std::numeric_limits<int32_t>::max()},
      {"-99999999999", std::numeric_limits<int32_t>::min()},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLeadingInt(c.text), c.value) << c.text;
  EXPECT_EQ(ParseLeadingInt(nullptr), 0);
}

}  // namespace

}  // namespace skelvane
