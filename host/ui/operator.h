// The Operator: whoever plays the person at the host. Every wait for a person (a message box, a dialog,
// a file or folder choice, a viewport pick, the select-by-name dialog, a drag for mouse creation) is
// answered here, on the UI thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/sdk/values.h"
#include "host/sdk/window.h"
#include "host/ui/dialog_actions.h"

namespace host {

struct MessageBoxRequest {
  WindowHandle owner = nullptr;
  std::string caption;
  std::string text;
  unsigned type = MB_OK;
};

// An open modal window. dialogId is its template number; 0 for the host's own windows without one.
struct DialogView {
  WindowHandle window = nullptr;
  int dialogId = 0;
  std::string caption;
};

struct FileChoice {
  bool save = false;
  FileDialogRequest request;
};

struct FolderChoice {
  WindowHandle owner = nullptr;
  std::string title;
};

struct PickRequest {
  std::string prompt;
};
// A left click on the named node or at a screen point of the viewport (the node its hit test finds
// there), or a right click that ends the pick mode.
struct PickAnswer {
  PickAnswer() = default;
  PickAnswer(bool right, std::string name) : rightClick(right), node(std::move(name)) {}
  static PickAnswer At(IPoint2 screen) {
    PickAnswer click(false, "");
    click.at = screen;
    return click;
  }

  bool rightClick = true;
  std::string node;
  std::optional<IPoint2> at;
};

struct ByNameRequest {
  std::string title;
  std::string buttonText;
  std::vector<std::string> names;  // the nodes the dialog offers
  bool singleSelection = true;
  std::vector<std::string> highlighted;  // those of the offered nodes shown selected when it opens
};

struct DragRequest {
  std::string prompt;
};
// Press at screen point 0, release at point 1.
struct DragAnswer {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool shift = false;
};

class Operator {
 public:
  virtual ~Operator() = default;

  // One of the box's buttons (IDOK, IDCANCEL, IDYES, IDNO, IDRETRY...); anything else is refused by the
  // box, which then takes its default.
  virtual int AnswerMessageBox(const MessageBoxRequest& box) = 0;
  // The box as it closed, with the button that counted.
  virtual void MessageBoxAnswered(const MessageBoxRequest&, int /*answer*/) {}

  virtual void DialogOpened(const DialogView&) {}
  // The next thing the person does in the dialog; nothing means "leave it to the default": the modal
  // loop then presses the default button, and when the dialog is still open after that, its close box
  // and then its Cancel button.
  virtual std::optional<DialogAction> NextDialogAction(const DialogView& dialog) = 0;
  virtual void DialogClosed(const DialogView&, intptr_t /*result*/) {}

  // A path, or nothing for cancel.
  virtual std::optional<std::string> ChooseFile(const FileChoice& choice) = 0;
  virtual std::optional<std::string> ChooseFolder(const FolderChoice& choice) = 0;
  virtual PickAnswer PickNode(const PickRequest& request) = 0;
  // What a pick answer came to once the pick mode took it: a click on that node (a click at a point
  // named by the node found there), or the right click. Clicks the mode refused change nothing and are
  // not told.
  virtual void PickTaken(const PickAnswer&) {}
  virtual std::optional<std::string> ChooseByName(const ByNameRequest& request) = 0;
  virtual std::optional<DragAnswer> Drag(const DragRequest& request) = 0;

  // Something the window system refused (a disabled button pressed, a missing file opened).
  virtual void Note(const std::string&) {}
};

// The operator in charge; a default one that answers everything with the defaults when none is set.
Operator& CurrentOperator();
void SetOperator(Operator* op);

// Puts an operator in charge for a scope and restores the previous one.
class ScopedOperator {
 public:
  explicit ScopedOperator(Operator& op);
  ~ScopedOperator();
  ScopedOperator(const ScopedOperator&) = delete;
  ScopedOperator& operator=(const ScopedOperator&) = delete;

 private:
  Operator* previous_;
};

}  // namespace host
