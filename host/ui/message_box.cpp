/*
 * Derives a box's buttons from its type and asks the current Operator which one is pressed. An
 * answer the box has no button for is noted and replaced by the first button, and the Operator is
 * then told the answer that counted.
 */
#include "host/ui/message_box.h"

#include <algorithm>

#include "host/sdk/window.h"
#include "host/ui/operator.h"
#include "host/ui/transcript_format.h"

namespace host {

std::vector<int> MessageBoxButtons(unsigned type) {
  // The mask drops the other flags, so MB_YESNO | MB_ICONWARNING still gives Yes and No. No case
  // returns an empty list, which callers rely on when they take front().
  switch (type & MB_BUTTONMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    default:
      return {IDOK};
  }
}

int DefaultMessageAnswer(unsigned type) { return MessageBoxButtons(type).front(); }

}  // namespace host

int MessageBox(WindowHandle owner, const char* text, const char* caption, unsigned type) {
  host::MessageBoxRequest box{owner, caption ? caption : "", text ? text : "", type};
  host::Operator& op = host::CurrentOperator();
  int answer = op.AnswerMessageBox(box);
  std::vector<int> buttons = host::MessageBoxButtons(type);
  if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end()) {
    op.Note("message answer " + host::ButtonName(answer) + " refused: the box has no such button");
    answer = buttons.front();
  }
  op.MessageBoxAnswered(box, answer);
  return answer;
}
