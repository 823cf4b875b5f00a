// Text comparisons; without exactCase, letters are compared in upper case (ASCII).
#pragma once

namespace skelvane {

// 0 when the texts are equal, 1 otherwise (says nothing about order).
int SameText(const char* a, const char* b, bool exactCase);
// The ending is not empty, not longer than the text, and equal to the text's last characters.
bool EndsWithText(const char* text, const char* ending, bool exactCase);
// Position of the first entry of the null-ended list for which SameText gives 0; -1 when none, or when
// the text or the list is null.
int IndexOfText(const char* text, const char* const* list, bool exactCase);

}  // namespace skelvane
