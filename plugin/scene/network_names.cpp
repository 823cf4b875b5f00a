// The name tests and builders of Gates, Passes, Rails and Vista Points.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "plugin/scene/network_model.h"

namespace skelvane {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void Report(int32_t* out, int32_t value) {
  if (out != nullptr) *out = value;
}

// The two numbers of a name "<prefix>ddd" "to" "ddd" of exactly length bytes; false with the numbers as
// far as they were read.
bool ParseLinkName(const char* name, const char* prefix, size_t length, int32_t* from, int32_t* to) {
  Report(from, -1);
  Report(to, -1);
  size_t prefixLength = std::strlen(prefix);
  // The exact length is tested before the fixed offsets below are read, which keeps them inside
  // the name: "Rail" puts its digits at 4 and 9 of 12 bytes, "VP" at 2 and 7 of 10.
  if (name == nullptr || std::strlen(name) != length || std::strncmp(name, prefix, prefixLength) != 0) return false;
  int32_t first = ParseFixedDigits(name + prefixLength, 3);
  Report(from, first);
  if (first < 0) return false;
  if (name[prefixLength + 3] != 't' || name[prefixLength + 4] != 'o') return false;
  int32_t second = ParseFixedDigits(name + prefixLength + 5, 3);
  Report(to, second);
  // A second number that failed to parse is -1 and so loses to any first of 0 or more. Equal
  // numbers fail too, though both are reported.
  return second > first;
}

}  // namespace

int32_t ParseDigits(const char* text) {
  if (text == nullptr) return -1;
  // An empty text passes this loop and ends up as 0, not -1.
  for (const char* p = text; *p != '\0'; ++p)
    if (!IsDigit(*p)) return -1;
  while (*text == '0') ++text;
  // Saturates rather than overflowing on a very long digit run.
  int64_t value = 0;
  for (; *text != '\0'; ++text) {
    value = value * 10 + (*text - '0');
    // Tested after each digit, when value is at most 21474836479 and still far inside int64_t.
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(value);
}

int32_t ParseFixedDigits(const char* text, int count) {
  if (text == nullptr) return -1;
  int64_t value = 0;
  for (int i = 0; i < count; ++i) {
    if (text[i] == '\0' || !IsDigit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
    // Clamps but reads on, so that a non-digit later in the run still gives -1.
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(value);
}

bool ParseGateName(const char* name, int32_t* number) {
  Report(number, -1);
  if (name == nullptr) return false;
  size_t length = std::strlen(name);
  if ((length != 6 && length != 7) || std::strncmp(name, "Gate", 4) != 0) return false;
  int32_t value = ParseDigits(name + 4);
  if (value < 0) return false;
  // Each number has one spelling: "Gate07" gives 7 and "Gate120" gives 120, while "Gate007" is
  // refused because 7 belongs in the two-digit form.
  bool fits = length == 6 ? value < 100 : value >= 100;
  if (!fits) return false;
  Report(number, value);
  return true;
}

bool ParseVistaGateName(const char* name, int32_t* number) {
  int32_t value = -1;
  bool gate = ParseGateName(name, &value);
  // Reported before the 900 test, so "Gate120" returns false but still hands out 120.
  Report(number, value);
  return gate && value >= 900;
}

bool IsPassName(const char* name) {
  if (name == nullptr) return false;
  size_t length = std::strlen(name);
  return length >= 4 && length <= 14 && std::strncmp(name, "Pass", 4) == 0;
}

bool ParseRailName(const char* name, int32_t* from, int32_t* to) { return ParseLinkName(name, "Rail", 12, from, to); }

bool ParseVistaPointName(const char* name, int32_t* from, int32_t* to) {
  // Read into a local so that the 900 test below works when from is null.
  int32_t first = -1;
  bool passes = ParseLinkName(name, "VP", 10, &first, to);
  Report(from, first);
  return passes && first >= 900;
}

void FormatRailName(int32_t from, int32_t to, char out[kLinkSlotSize]) {
  // The width of three is a minimum: 7 and 12 give "Rail007to012", but 1000 takes four digits and
  // breaks the form ParseRailName reads.
  std::snprintf(out, kLinkSlotSize, "Rail%03dto%03d", from, to);
}

void FormatVistaPointName(int32_t from, int32_t to, char out[kLinkSlotSize]) {
  std::snprintf(out, kLinkSlotSize, "VP%03dto%03d", from, to);
}

}  // namespace skelvane
