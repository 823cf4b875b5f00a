/*
 * Compares texts byte by byte, exactly or with ASCII letters raised to upper case. SameText
 * settles nulls and lengths before SameBytes runs, and IndexOfText walks its list through
 * SameText.
 */
#include "plugin/common/text_compare.h"

#include <cstring>

namespace skelvane {

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameBytes(const char* a, const char* b, size_t count, bool exactCase) {
  for (size_t i = 0; i < count; ++i) {
    if (exactCase ? a[i] != b[i] : Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

}  // namespace

int SameText(const char* a, const char* b, bool exactCase) {
  // Two nulls are equal; a null differs from every text, even an empty one.
  if (a == nullptr || b == nullptr) return a == b ? 0 : 1;
  size_t length = std::strlen(a);
  if (std::strlen(b) != length) return 1;
  return SameBytes(a, b, length, exactCase) ? 0 : 1;
}

bool EndsWithText(const char* text, const char* ending, bool exactCase) {
  if (text == nullptr || ending == nullptr) return false;
  size_t textLength = std::strlen(text);
  size_t endingLength = std::strlen(ending);
  if (endingLength == 0 || endingLength > textLength) return false;
  // For "scene.TXT" and ".txt" the comparison starts at 9 - 4 = 5, the point.
  return SameBytes(text + textLength - endingLength, ending, endingLength, exactCase);
}

int IndexOfText(const char* text, const char* const* list, bool exactCase) {
  if (text == nullptr || list == nullptr) return -1;
  for (int i = 0; list[i] != nullptr; ++i) {
    if (SameText(text, list[i], exactCase) == 0) return i;
  }
  return -1;
}

}  // namespace skelvane
