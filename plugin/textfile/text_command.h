// What the two text file commands share around their work: messages from the string table and the
// selection of the node the scene check names.
#pragma once

#include <string>

#include "host/sdk/interface.h"
#include "plugin/common/load_text.h"
#include "plugin/common/message.h"
#include "plugin/common/text_format.h"

namespace skelvane {

// A copy of a string-table text, safe to pass while other texts are loaded.
inline std::string TextOf(int id) { return LoadText(id); }

// Shows the string-table text formatText filled with the values. The values must not point into the
// string-table buffer (pass TextOf(...).c_str()).
template <class... Values>
int Say(unsigned type, int formatText, Values... values) {
  char format[kTextBufferSize];
  CopyText(format, sizeof format, LoadText(formatText));
  if constexpr (sizeof...(Values) == 0) {
    return ShowMessage(HostMainWindow(), type, "%s", format);
  } else {
    return ShowMessage(HostMainWindow(), type, format, values...);
  }
}

// The string-table text formatText filled with the values, into buffer; the same rule for the values.
template <size_t N, class... Values>
void FormatFromText(char (&buffer)[N], int formatText, Values... values) {
  char format[kTextBufferSize];
  CopyText(format, sizeof format, LoadText(formatText));
  FormatText(buffer, N, format, values...);
}

// With the busy cursor, in one undo step named "Select", the node alone is selected; the views are
// drawn again. Nothing for a null node.
void SelectOffendingNode(SceneNode* node);

}  // namespace skelvane
