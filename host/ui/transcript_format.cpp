/*
 * Turns message boxes and dialogs into single transcript lines. The line builders escape captions
 * and texts and use the name functions for icons, buttons and results, so equal events give equal
 * lines.
 */
#include "host/ui/transcript_format.h"

namespace host {

std::string EscapeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out;
}

const char* IconName(unsigned type) {
  // The type also carries button bits, so the icon bits are masked out before comparing.
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
      return "error";
    case MB_ICONQUESTION:
      return "question";
    case MB_ICONWARNING:
      return "warning";
    case MB_ICONINFORMATION:
      return "info";
    default:
      return "none";
  }
}

std::string ButtonName(int button) {
  switch (button) {
    case IDOK:
      return "ok";
    case IDCANCEL:
      return "cancel";
    case IDYES:
      return "yes";
    case IDNO:
      return "no";
    case IDRETRY:
      return "retry";
    case IDABORT:
      return "abort";
    case IDIGNORE:
      return "ignore";
    default:
      return std::to_string(button);
  }
}

// A dialog may end with a number of its own choosing, so only OK and cancel are named; IDYES stays
// a number here, unlike in ButtonName.
std::string DialogResultName(intptr_t result) {
  if (result == IDOK) return "ok";
  if (result == IDCANCEL) return "cancel";
  return std::to_string(result);
}

// An error box "Save" with the text "Disk full", answered OK, gives "message error Save|Disk full
// -> ok".
std::string MessageLine(const MessageBoxRequest& box, int answer) {
  return std::string("message ") + IconName(box.type) + " " + EscapeLineBreaks(box.caption) + "|" +
         EscapeLineBreaks(box.text) + " -> " + ButtonName(answer);
}

std::string DialogOpenedLine(const DialogView& dialog) {
  return "dialog " + std::to_string(dialog.dialogId) + " " + EscapeLineBreaks(dialog.caption);
}

std::string DialogClosedLine(const DialogView& dialog, intptr_t result) {
  return "dialog " + std::to_string(dialog.dialogId) + " -> " + DialogResultName(result);
}

}  // namespace host
