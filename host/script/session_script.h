// A person's session at the host written as a host script that `skelvane run` replays to the same scene.
// The recorder is the Operator in charge while the person works: it hands every question on to the
// person's own operator and writes the answer that counted as an answer line. The caller frames each
// action: BeginAction before it runs, EndAction with the action's own lines after. An action's lines
// come after what the replay needs first (the time, animate mode, the panels, the keys held, the
// viewport, the angle snap, each only when it differs from what the script last set) and after the
// answers it was given, as a script queues answers before the line that asks.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ui/operator.h"
#include "host/ui/viewport.h"

namespace host::app {

// A text as a script word: as it stands, or in double quotes (its own quotes doubled) when it holds a
// blank, is empty or would read otherwise; nothing when no line can hold it (a line break, NUL).
std::optional<std::string> ScriptWord(std::string_view text);
// Numbers that read back to the same value: a float with "%.9g", a double with "%.17g".
std::string FloatWord(float value);
std::string DoubleWord(double value);

// What an action needs set as it was in the host before it ran.
struct ActionNeeds {
  bool panels = false;    // the open panels and the keys held (rollups, pick buttons, mouse creation)
  bool viewport = false;  // the viewport's camera, plane and scale, the angle snap (mouse creation)
};

class SessionRecorder : public Operator {
 public:
  explicit SessionRecorder(Operator& person) : person_(person) {}

  void BeginAction(ActionNeeds needs = {});
  // The action's lines; an action without lines and without answers writes nothing (it changed nothing
  // a replay must do). panelsAsHost: the action leaves the script's panels as the host's are (it ran in
  // them, or opened them as the host did). False when a line could not be written (a name no script
  // word can hold); the action is then not written and the script is marked as incomplete.
  // `what` names the action for the person when it is not written.
  bool EndAction(const std::vector<std::string>& lines, bool panelsAsHost = false, const std::string& what = "");
  // The answers the action was given so far, taken out (for an action that writes them its own way).
  std::vector<std::string> TakeAnswers();

  // The script holds its first `length` lines: the length of an earlier or later step of the history
  // (the lines past it stay, for a redo, until the next action). What the replay has set is then
  // unknown, and the next action sets what it needs again.
  size_t Length() const { return length_; }
  void SetLength(size_t length);
  // Lines written before any action (the session's opening), kept as the first lines.
  void Open(const std::vector<std::string>& lines);

  // The script: a heading, the lines, a redraw.
  std::string Text() const;
  // Written whole or not at all; false with the reason.
  bool Save(const std::string& path, std::string* error) const;
  // Actions that could not be written, for the person to be told.
  const std::vector<std::string>& Unwritten() const { return unwritten_; }

  // The host's panels as a script sets them: "create-panel CLASS", "modify NAME", "modify" (none open),
  // "" when they cannot be written (a utility's panel, which its press line opens, or an odd name).
  static std::string PanelsLine();

  // Operator: each question goes to the person; the answer is written.
  int AnswerMessageBox(const MessageBoxRequest& box) override;
  void MessageBoxAnswered(const MessageBoxRequest& box, int answer) override;
  void DialogOpened(const DialogView& dialog) override;
  std::optional<DialogAction> NextDialogAction(const DialogView& dialog) override;
  void DialogClosed(const DialogView& dialog, intptr_t result) override;
  std::optional<std::string> ChooseFile(const FileChoice& choice) override;
  std::optional<std::string> ChooseFolder(const FolderChoice& choice) override;
  PickAnswer PickNode(const PickRequest& request) override;
  void PickTaken(const PickAnswer& answer) override;
  std::optional<std::string> ChooseByName(const ByNameRequest& request) override;
  std::optional<DragAnswer> Drag(const DragRequest& request) override;
  void Note(const std::string& text) override;

 private:
  // What the replay has set, as the lines that set it; unknown until first written.
  struct Written {
    std::optional<std::string> time, animate, panels, keys, viewport, plane, snap;
  };
  void Sync(std::optional<std::string>& written, const std::string& now, std::vector<std::string>* out);
  // The lines that set the viewport's view; of the construction plane; of the angle snap.
  static std::string ViewLines();
  static std::string PlaneLine();
  static std::string SnapLine();
  void SyncView(std::vector<std::string>* out);
  void Answer(std::optional<std::string> line);
  // A file or folder choice as its answer line ("-" for none).
  void AnswerPath(const char* kind, const std::optional<std::string>& path);

  Operator& person_;
  std::vector<std::string> lines_;
  size_t length_ = 0;
  Written written_;
  Written pending_;  // what the action's preparation sets, taken once it is written
  std::vector<std::string> preparation_;
  std::vector<std::string> answers_;
  bool unwritableAnswer_ = false;
  std::vector<std::string> unwritten_;
  std::map<WindowHandle, int> defaultsInARow_;  // the modal loop's defaults played so far, per dialog
};

}  // namespace host::app
