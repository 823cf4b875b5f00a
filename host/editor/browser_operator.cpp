/*
 * Puts the host's message boxes, dialogs, file choices, picks and drags to a page as JSON
 * questions and turns the answers back into the host's types. Every question goes through Ask,
 * whose empty result means that no answer came; each caller then falls back to a result of its
 * own. Message boxes and dialogs ask again after an answer they cannot read, while the other
 * questions are put once. Notes go the other way, to an optional listener.
 */
#include "host/editor/browser_operator.h"

#include <algorithm>

#include "host/editor/editor_actions.h"
#include "host/editor/window_views.h"
#include "host/ui/automatic_operator.h"
#include "host/ui/message_box.h"

namespace host::editor {

BrowserOperator::BrowserOperator(PageBridge& bridge, std::function<void()> beforeAsking,
                                 std::function<void(const std::string&)> onNote)
    : bridge_(bridge), beforeAsking_(std::move(beforeAsking)), onNote_(std::move(onNote)) {}

// The stop is tested first, so beforeAsking_ does not run for a question that a stopped bridge
// would not be given.
std::optional<Json> BrowserOperator::Ask(Json question) {
  if (bridge_.Stopped()) return std::nullopt;
  if (beforeAsking_) beforeAsking_();
  return bridge_.Ask(std::move(question));
}

int BrowserOperator::AnswerMessageBox(const MessageBoxRequest& box) {
  const std::vector<int> buttons = MessageBoxButtons(box.type);
  for (;;) {
    std::optional<Json> answer = Ask(MessageQuestion(box));
    // Without an answer the box gets Cancel if it has it, else No, else its first button:
    // Yes/No/Cancel gives Cancel, Yes/No gives No, a lone OK gives OK.
    if (!answer) {
      for (int quiet : {IDCANCEL, IDNO})
        if (std::find(buttons.begin(), buttons.end(), quiet) != buttons.end()) return quiet;
      return buttons.front();
    }
    // An answer of the wrong shape asks again; a button the box lacks is the box's to refuse.
    if (std::optional<int> button = MessageAnswerOf(*answer)) return *button;
  }
}

void BrowserOperator::MessageBoxAnswered(const MessageBoxRequest& box, int answer) {
  if (onNote_) onNote_(FormatMessageForReading(box, answer));
}

std::optional<DialogAction> BrowserOperator::NextDialogAction(const DialogView& dialog) {
  for (;;) {
    std::optional<Json> answer = Ask(DialogQuestion(dialog));
    if (!answer) {
      // The count is per window: the first unanswered ask only returns the close action, and from
      // the second on the dialog is also ended with IDCANCEL, so one that ignores closing cannot
      // keep asking forever.
      if (stoppedAsks_[dialog.window]++ > 0) EndDialog(dialog.window, IDCANCEL);
      return CloseAction();
    }
    // Empty here means the page chose "default", not that the answer is missing, which gives a
    // close action above.
    std::string kind;
    if (ReadString(*answer, "kind", &kind) && kind == "default") return std::nullopt;
    DialogAction action;
    if (ReadDialogAction(*answer, &action)) return action;
  }
}

// Dropping the count lets a later dialog with the same window value start again from zero.
void BrowserOperator::DialogClosed(const DialogView& dialog, intptr_t) { stoppedAsks_.erase(dialog.window); }

std::optional<std::string> BrowserOperator::ChooseFile(const FileChoice& choice) {
  std::optional<Json> answer = Ask(FileQuestion(choice));
  std::optional<std::string> path = answer ? PathAnswerOf(*answer) : std::nullopt;
  // Only a path really given is counted and remembered; folders leave both fields alone.
  if (path) {
    ++filesChosen_;
    lastFile_ = *path;
  }
  return path;
}

std::optional<std::string> BrowserOperator::ChooseFolder(const FolderChoice& choice) {
  std::optional<Json> answer = Ask(FolderQuestion(choice));
  return answer ? PathAnswerOf(*answer) : std::nullopt;
}

PickAnswer BrowserOperator::PickNode(const PickRequest& request) {
  std::optional<Json> answer = Ask(PickQuestion(request));
  // The page's camera comes with a click, for the viewport to see through.
  if (answer && !ApplyPageCamera(*answer)) return PickAnswer(false, "");
  // No answer gives a default PickAnswer, built apart from the one for a camera that could not be
  // applied.
  return answer ? PickAnswerOf(*answer) : PickAnswer{};
}

std::optional<std::string> BrowserOperator::ChooseByName(const ByNameRequest& request) {
  std::optional<Json> answer = Ask(ByNameQuestion(request));
  return answer ? NameAnswerOf(*answer) : std::nullopt;
}

std::optional<DragAnswer> BrowserOperator::Drag(const DragRequest& request) {
  std::optional<Json> answer = Ask(DragQuestion(request));
  return answer ? DragAnswerOf(*answer) : std::nullopt;
}

void BrowserOperator::Note(const std::string& text) {
  if (onNote_) onNote_(text);
}

}  // namespace host::editor
