// The operator of the command line: presses the defaults (OK, Yes, a dialog's default button), takes
// files and folders from the values it was given, in order, and prints every box as it is shown.
#pragma once

#include <deque>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "host/ui/operator.h"

namespace host {

class AutomaticOperator : public Operator {
 public:
  explicit AutomaticOperator(std::ostream& out);

  // Each file or folder given is used by one request; when they run out, requests are cancelled.
  void AddFile(std::string path);
  void AddFolder(std::string path);
  // Played in order in the next dialog of that number, before its default button is left to act.
  void AddDialogActions(int dialogId, std::vector<DialogAction> actions);

  // Whether an error box has been shown since the last call, and clears it.
  bool TakeErrorShown();
  // How the last dialog of that number ended; nothing when none has closed.
  std::optional<intptr_t> LastDialogResult(int dialogId) const;

  int AnswerMessageBox(const MessageBoxRequest& box) override;
  void MessageBoxAnswered(const MessageBoxRequest& box, int answer) override;
  std::optional<DialogAction> NextDialogAction(const DialogView& dialog) override;
  void DialogClosed(const DialogView& dialog, intptr_t result) override;
  std::optional<std::string> ChooseFile(const FileChoice& choice) override;
  std::optional<std::string> ChooseFolder(const FolderChoice& choice) override;
  PickAnswer PickNode(const PickRequest& request) override;
  std::optional<std::string> ChooseByName(const ByNameRequest& request) override;
  std::optional<DragAnswer> Drag(const DragRequest& request) override;
  void Note(const std::string& text) override;

 private:
  std::ostream& out_;
  std::deque<std::string> files_;
  std::deque<std::string> folders_;
  std::map<int, std::deque<DialogAction>> dialogActions_;
  std::map<int, intptr_t> dialogResults_;
  bool errorShown_ = false;
};

// A box as a person reads it: "[ICON] CAPTION", its text lines indented below, then the answer.
std::string FormatMessageForReading(const MessageBoxRequest& box, int answer);

}  // namespace host
