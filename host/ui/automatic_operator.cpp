/*
 * Answers the host's questions without a person, from queues filled beforehand, and writes
 * messages, file and folder choices and notes to one stream. Files and folders are taken from the
 * front of their own queues, while dialog actions are queued by dialog number. Closing a dialog
 * records its result and drops its unused actions, so actions must be added before the opening
 * they are meant for. Picks, choices by name and drags have no queue and get an empty answer.
 */
#include "host/ui/automatic_operator.h"

#include "host/ui/message_box.h"
#include "host/ui/transcript_format.h"

namespace host {

std::string FormatMessageForReading(const MessageBoxRequest& box, int answer) {
  std::string out = std::string("[") + IconName(box.type) + "] " + box.caption + "\n  ";
  // The system's texts break lines with "\n\r" pairs; any of CR, LF or a pair of them is one break.
  const std::string& text = box.text;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n' || c == '\r') {
      char next = i + 1 < text.size() ? text[i + 1] : '\0';
      // A differing CR or LF right after this one belongs to the same break and is skipped. "\n\r"
      // gives one new line, "\n\n" gives two, and "\n\r\n" also gives two.
      if ((next == '\n' || next == '\r') && next != c) ++i;
      out += "\n  ";
    } else {
      out += c;
    }
  }
  out += "\n  -> " + ButtonName(answer);
  return out;
}

// Only a reference to the stream is kept, so the stream must outlive this object.
AutomaticOperator::AutomaticOperator(std::ostream& out) : out_(out) {}

void AutomaticOperator::AddFile(std::string path) { files_.push_back(std::move(path)); }
void AutomaticOperator::AddFolder(std::string path) { folders_.push_back(std::move(path)); }

int AutomaticOperator::AnswerMessageBox(const MessageBoxRequest& box) { return DefaultMessageAnswer(box.type); }

void AutomaticOperator::MessageBoxAnswered(const MessageBoxRequest& box, int answer) {
  // The icon is a value within the mask, not a single bit: MB_ICONWARNING (0x30) contains the bit
  // of MB_ICONERROR (0x10), so testing that bit alone would count warnings as errors.
  if ((box.type & MB_ICONMASK) == MB_ICONERROR) errorShown_ = true;
  out_ << FormatMessageForReading(box, answer) << "\n" << std::flush;
}

void AutomaticOperator::AddDialogActions(int dialogId, std::vector<DialogAction> actions) {
  std::deque<DialogAction>& queue = dialogActions_[dialogId];
  // Appends, so repeated calls for one dialog number add up in call order.
  queue.insert(queue.end(), actions.begin(), actions.end());
}

bool AutomaticOperator::TakeErrorShown() {
  bool shown = errorShown_;
  errorShown_ = false;
  return shown;
}

std::optional<intptr_t> AutomaticOperator::LastDialogResult(int dialogId) const {
  auto found = dialogResults_.find(dialogId);
  if (found == dialogResults_.end()) return std::nullopt;
  return found->second;
}

std::optional<DialogAction> AutomaticOperator::NextDialogAction(const DialogView& dialog) {
  auto found = dialogActions_.find(dialog.dialogId);
  // A number never queued and a queue already used up are treated alike: there is no action to
  // play.
  if (found == dialogActions_.end() || found->second.empty()) return std::nullopt;
  // Copied out first, since pop_front destroys the element that front refers to.
  DialogAction action = found->second.front();
  found->second.pop_front();
  return action;
}

void AutomaticOperator::DialogClosed(const DialogView& dialog, intptr_t result) {
  // A later closing of the same dialog number overwrites the earlier result.
  dialogResults_[dialog.dialogId] = result;
  // What was meant for this opening of the dialog must not act in the next one.
  dialogActions_.erase(dialog.dialogId);
}

std::optional<std::string> AutomaticOperator::ChooseFile(const FileChoice& choice) {
  const char* what = choice.save ? "save file" : "open file";
  if (files_.empty()) {
    out_ << what << ": cancelled\n" << std::flush;
    return std::nullopt;
  }
  std::string path = files_.front();
  files_.pop_front();
  out_ << what << ": " << path << "\n" << std::flush;
  return path;
}

std::optional<std::string> AutomaticOperator::ChooseFolder(const FolderChoice&) {
  if (folders_.empty()) {
    out_ << "folder: cancelled\n" << std::flush;
    return std::nullopt;
  }
  std::string path = folders_.front();
  folders_.pop_front();
  out_ << "folder: " << path << "\n" << std::flush;
  return path;
}

PickAnswer AutomaticOperator::PickNode(const PickRequest&) { return {}; }
std::optional<std::string> AutomaticOperator::ChooseByName(const ByNameRequest&) { return std::nullopt; }
std::optional<DragAnswer> AutomaticOperator::Drag(const DragRequest&) { return std::nullopt; }

void AutomaticOperator::Note(const std::string& text) { out_ << text << "\n" << std::flush; }

}  // namespace host
