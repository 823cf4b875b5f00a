// The one-line forms in which boxes and dialogs appear in a transcript.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/ui/operator.h"

namespace host {

// Line feeds, carriage returns and tabs as \n, \r and \t, so that one box is one line.
std::string EscapeLineBreaks(std::string_view text);
// "error", "info", "warning", "question" or "none" from the icon bits of a box type.
const char* IconName(unsigned type);
// "ok", "cancel", "yes", "no", "retry", "abort", "ignore", else the number.
std::string ButtonName(int button);
// "ok" for IDOK, "cancel" for IDCANCEL, else the number.
std::string DialogResultName(intptr_t result);

// message ICON CAPTION|TEXT -> ANSWER
std::string MessageLine(const MessageBoxRequest& box, int answer);
// dialog ID CAPTION
std::string DialogOpenedLine(const DialogView& dialog);
// dialog ID -> RESULT
std::string DialogClosedLine(const DialogView& dialog, intptr_t result);

}  // namespace host
