// The operator of `skelvane edit`: a person in the page. Every question waits on the host thread for the
// page's answer through the bridge. Once the session stops, each question takes the answer that changes
// nothing (Cancel or No in a box, the close box and then a cancelled end of a dialog, no file, no pick), so
// that the command running unwinds without asking anyone.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "host/editor/page_bridge.h"
#include "host/ui/operator.h"

namespace host::editor {

class BrowserOperator : public Operator {
 public:
  // beforeAsking runs on the host thread before each question, so that the page sees the host as it
  // stands when asked; onNote hears what the window system refused and the boxes as they closed.
  BrowserOperator(PageBridge& bridge, std::function<void()> beforeAsking,
                  std::function<void(const std::string&)> onNote);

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

  // How many files the person chose so far, and the last of them.
  uint64_t FilesChosen() const { return filesChosen_; }
  const std::string& LastFileChosen() const { return lastFile_; }

 private:
  std::optional<Json> Ask(Json question);

  PageBridge& bridge_;
  std::function<void()> beforeAsking_;
  std::function<void(const std::string&)> onNote_;
  // How often a dialog was asked after the session stopped.
  std::map<WindowHandle, int> stoppedAsks_;
  uint64_t filesChosen_ = 0;
  std::string lastFile_;
};

}  // namespace host::editor
