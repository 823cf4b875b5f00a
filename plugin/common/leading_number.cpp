/*
 * Turns the front of a text into a number and ignores what follows it. ParseLeadingReal first
 * measures the longest valid prefix with RealPrefixLength and hands exactly that part to the
 * converter, while ParseLeadingInt gathers its digits itself. Null or numberless text gives 0.
 */
#include "plugin/common/leading_number.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace skelvane {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the longest leading real number, 0 when there is none.
size_t RealPrefixLength(const char* text) {
  size_t i = 0;
  if (text[i] == '+' || text[i] == '-') ++i;
  size_t digits = 0;
  while (IsDigit(text[i])) ++i, ++digits;
  if (text[i] == '.') {
    ++i;
    while (IsDigit(text[i])) ++i, ++digits;
  }
  // A sign or a point alone is no number; ".5" and "5." both have a digit and pass.
  if (digits == 0) return 0;
  // The exponent counts only when a digit follows: "2em" stops after the 2, "2e-3m" after the 3.
  if (text[i] == 'e' || text[i] == 'E') {
    size_t j = i + 1;
    if (text[j] == '+' || text[j] == '-') ++j;
    if (IsDigit(text[j])) {
      while (IsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

}  // namespace

double ParseLeadingReal(const char* text) {
  if (text == nullptr) return 0;
  size_t length = RealPrefixLength(text);
  if (length == 0) return 0;
  const char* first = text;
  bool negative = false;
  // std::from_chars refuses a leading plus, so the sign is taken off here and applied at the end.
  if (*first == '+' || *first == '-') {
    negative = *first == '-';
    ++first;
  }
  double value = 0;
  std::errc error = std::from_chars(first, text + length, value, std::chars_format::general).ec;
  if (error == std::errc::result_out_of_range) {
    // The exponent decides: far too large or far too small.
    std::string prefix(first, text + length);
    value = std::strtod(prefix.c_str(), nullptr);
  } else if (error != std::errc()) {
    return 0;
  }
  return negative ? -value : value;
}

int32_t ParseLeadingInt(const char* text) {
  if (text == nullptr) return 0;
  size_t i = 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  int64_t value = 0;
  const int64_t limit =
      negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min()) : std::numeric_limits<int32_t>::max();
  while (IsDigit(text[i])) {
    value = value * 10 + (text[i] - '0');
    // Clamping at each digit keeps the 64-bit value from overflowing, however many digits follow.
    if (value > limit) value = limit;
    ++i;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace skelvane
