/*
 * Builds the replayable script one action at a time. BeginAction copies written_ to pending_ and
 * collects in preparation_ the state lines that differ; while the action runs, the Operator
 * overrides pass each question to person_ and put the reply in answers_. EndAction then either
 * appends preparation, answers and action lines to lines_ and takes pending_ over as written_, or
 * leaves the script as it was. SetLength and Open forget written_, so the next action sets its
 * state afresh. Text and Save read just the first length_ lines.
 */
#include "host/script/session_script.h"

#include <cstdio>
#include <utility>

#include "host/core/host_interface.h"
#include "host/core/replacing_file.h"
#include "host/ui/command_panel.h"
#include "host/ui/dialog_actions.h"
#include "host/ui/keyboard_state.h"
#include "host/ui/transcript_format.h"

namespace host::app {
namespace {

constexpr double kDegreesPerRadian = 57.295779513082321;

// The longest "%.17g" result, such as -1.2345678901234567e-308, has 24 characters, so 64 bytes
// hold it with room to spare.
std::string Formatted(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Steps down through nested wrappers to the first object that is not one; a null object, at the
// start or beneath a wrapper, gives null.
Object* BeneathWrappers(Object* object) {
  while (object && object->SuperClassID() == WRAPPER_CLASS_ID) object = object->GetObjectBeneath();
  return object;
}

}  // namespace

// SplitScriptLine gives a quote or "#" a meaning only at the start of a word, so a"b and a#b stay
// bare while #a becomes "#a". An empty text becomes two quotes, without which the word would
// vanish from the line.
std::optional<std::string> ScriptWord(std::string_view text) {
  bool plain = !text.empty() && text.front() != '"' && text.front() != '#';
  for (char c : text) {
    if (c == '\n' || c == '\0') return std::nullopt;
    if (c == ' ' || c == '\t' || c == '\r') plain = false;
  }
  if (plain) return std::string(text);
  std::string word = "\"";
  for (char c : text) word += c == '"' ? std::string("\"\"") : std::string(1, c);
  return word + "\"";
}

std::string FloatWord(float value) { return Formatted("%.9g", value); }
std::string DoubleWord(double value) { return Formatted("%.17g", value); }

// A pending object is looked at before a modified one, and an open utility last. The empty result
// means "not expressible", which callers must keep apart from "modify", the line for no open
// panel.
std::string SessionRecorder::PanelsLine() {
  CommandPanel& panels = Panels();
  if (GeomObject* pending = panels.PendingObject()) {
    const std::string name = pending->GetClassName();
    // "Vista Point" holds a blank and would split into two words, so it is written as Vista.
    return "create-panel " + std::string(name == "Vista Point" ? "Vista" : name);
  }
  if (GeomObject* modified = panels.ModifiedObject()) {
    Host* host = CurrentHost();
    if (!host) return "";
    for (Node* node : host->GetScene().NodeList()) {
      // The node may refer to the modified object through wrappers, so both sides can be compared
      // only after those are passed.
      if (BeneathWrappers(node->GetObjectRef()) != modified) continue;
      std::optional<std::string> word = ScriptWord(node->GetName());
      // A name another node comes first with would open that one's rollups.
      if (!word || host->GetNodeByName(node->GetName()) != node) return "";
      return "modify " + *word;
    }
    return "";
  }
  if (panels.OpenedUtility()) return "";
  return "modify";
}

// Compares and remembers the whole text, then splits it at line breaks: "viewport camera
// off\nviewport scale 1" becomes two entries, both written again if either part changes. An empty
// text would add one empty line, so BeginAction keeps an empty panels line away from here.
void SessionRecorder::Sync(std::optional<std::string>& written, const std::string& now, std::vector<std::string>* out) {
  if (written == now) return;
  written = now;
  size_t from = 0;
  while (from <= now.size()) {
    size_t end = now.find('\n', from);
    if (end == std::string::npos) end = now.size();
    out->push_back(now.substr(from, end - from));
    from = end + 1;
  }
}

std::string SessionRecorder::ViewLines() {
  const Viewport& view = ActiveViewport();
  const std::optional<ViewCamera>& camera = view.Camera();
  if (!camera) return "viewport camera off\nviewport scale " + FloatWord(view.UnitsPerPixel());
  std::string line = "viewport camera " + std::to_string(camera->width) + " " + std::to_string(camera->height);
  for (double v : camera->view) line += " " + DoubleWord(v);
  for (double v : camera->projection) line += " " + DoubleWord(v);
  return line;
}

std::string SessionRecorder::PlaneLine() { return "viewport plane " + FloatWord(ActiveViewport().PlaneHeight()); }

// The snap is held in radians and written in degrees: 0.785398 becomes about 45.
std::string SessionRecorder::SnapLine() { return "snap angle " + DoubleWord(Panels().AngleSnap() * kDegreesPerRadian); }

// Compares with pending_, not written_, so a pick or drag repeats no view line that BeginAction or
// an earlier answer of the same action has already set.
void SessionRecorder::SyncView(std::vector<std::string>* out) {
  Sync(pending_.viewport, ViewLines(), out);
  Sync(pending_.plane, PlaneLine(), out);
  Sync(pending_.snap, SnapLine(), out);
}

void SessionRecorder::BeginAction(ActionNeeds needs) {
  preparation_.clear();
  answers_.clear();
  unwritableAnswer_ = false;
  // Works on a copy: if the action writes nothing or is refused, written_ still tells what the
  // script has really set.
  pending_ = written_;
  if (Host* host = CurrentHost()) {
    Sync(pending_.time, "time " + std::to_string(host->GetTime() / host->TicksPerFrame()), &preparation_);
    Sync(pending_.animate, host->GetAnimateMode() ? "animate on" : "animate off", &preparation_);
  }
  if (needs.panels) {
    const std::string panels = PanelsLine();
    if (!panels.empty()) Sync(pending_.panels, panels, &preparation_);
    const bool control = ControlHeld(), shift = ShiftHeld();
    // "none" is written out so that a key held for an earlier action is let go in the replay.
    Sync(pending_.keys,
         std::string("keys") + (control ? " ctrl" : "") + (shift ? " shift" : "") + (control || shift ? "" : " none"),
         &preparation_);
  }
  if (needs.viewport) SyncView(&preparation_);
}

bool SessionRecorder::EndAction(const std::vector<std::string>& lines, bool panelsAsHost, const std::string& what) {
  // An unwritable answer goes on past this test, so that it is reported even when the action has
  // no lines of its own.
  if (lines.empty() && answers_.empty() && !unwritableAnswer_) return true;
  bool writable = !unwritableAnswer_;
  // An empty line stands for something the caller could not express, and one of them refuses the
  // whole action.
  for (const std::string& line : lines) writable = writable && !line.empty();
  if (!writable) {
    unwritten_.push_back(!what.empty() ? what : lines.empty() || lines.front().empty() ? "an answer" : lines.front());
    answers_.clear();
    return false;
  }
  // Drops the steps kept for a redo: with 10 lines, SetLength(6) and an action of 3 lines in all,
  // the script ends at 9.
  lines_.resize(length_);
  for (const std::vector<std::string>* part : {&std::as_const(preparation_), &std::as_const(answers_), &lines})
    lines_.insert(lines_.end(), part->begin(), part->end());
  length_ = lines_.size();
  written_ = pending_;
  // The action may have changed the panels since BeginAction, so they are read again. When they
  // cannot be expressed the record is cleared, and the next action that needs panels writes them.
  if (panelsAsHost) {
    const std::string panels = PanelsLine();
    if (panels.empty())
      written_.panels.reset();
    else
      written_.panels = panels;
  }
  preparation_.clear();
  answers_.clear();
  return true;
}

// unwritableAnswer_ stays as it is, so EndAction still refuses the action if one of its answers
// could not be written.
std::vector<std::string> SessionRecorder::TakeAnswers() {
  std::vector<std::string> taken = std::move(answers_);
  answers_.clear();
  return taken;
}

void SessionRecorder::SetLength(size_t length) {
  length_ = std::min(length, lines_.size());
  written_ = {};
}

void SessionRecorder::Open(const std::vector<std::string>& lines) {
  lines_ = lines;
  length_ = lines_.size();
  written_ = {};
}

std::string SessionRecorder::Text() const {
  std::string text = "# A session of skelvane edit as a host script: skelvane run replays it to the same scene.\n";
  for (size_t i = 0; i < length_; ++i) text += lines_[i] + "\n";
  // The views are drawn after every action of the editor: Rails and Vista Points up to date.
  text += "redraw\n";
  return text;
}

// `error` must not be null, as a failed write sets it without a check.
bool SessionRecorder::Save(const std::string& path, std::string* error) const {
  ReplacingFile file;
  const std::string text = Text();
  if (!file.Create(path, error)) return false;
  if (!file.Write(text.data(), text.size())) {
    file.Abandon();
    *error = "the script could not be written";
    return false;
  }
  return file.Commit(error);
}

// No line marks the whole action as unwritable until the next BeginAction; a replay lacking one
// answer would go another way.
void SessionRecorder::Answer(std::optional<std::string> line) {
  if (line)
    answers_.push_back(std::move(*line));
  else
    unwritableAnswer_ = true;
}

// Nothing is written here; MessageBoxAnswered writes the line from the answer it is given.
int SessionRecorder::AnswerMessageBox(const MessageBoxRequest& box) { return person_.AnswerMessageBox(box); }

void SessionRecorder::MessageBoxAnswered(const MessageBoxRequest& box, int answer) {
  person_.MessageBoxAnswered(box, answer);
  Answer("answer message " + ButtonName(answer));
}

void SessionRecorder::DialogOpened(const DialogView& dialog) {
  defaultsInARow_[dialog.window] = 0;
  person_.DialogOpened(dialog);
}

std::optional<DialogAction> SessionRecorder::NextDialogAction(const DialogView& dialog) {
  std::optional<DialogAction> action = person_.NextDialogAction(dialog);
  // Answer lines find their dialog by its number, so a dialog numbered 0 gets none.
  if (dialog.dialogId == 0) return action;
  const std::string prefix = "answer dialog " + std::to_string(dialog.dialogId) + " ";
  int& defaults = defaultsInARow_[dialog.window];
  if (action) {
    // An action by the person breaks the run of defaults, and the next default counts as the first
    // again.
    defaults = 0;
    const std::string control = std::to_string(action->control);
    switch (action->kind) {
      case DialogActionKind::SetText: {
        std::optional<std::string> text = ScriptWord(action->text);
        Answer(text ? std::optional(prefix + "set " + control + " " + *text) : std::nullopt);
        break;
      }
      case DialogActionKind::Check:
        Answer(prefix + "check " + control + (action->checked ? " 1" : " 0"));
        break;
      case DialogActionKind::Press:
        Answer(prefix + "press " + control);
        break;
      case DialogActionKind::Close:
        Answer(prefix + "close");
        break;
    }
    return action;
  }
  // Left to the default, which the modal loop plays as the default button, the close box, then Cancel:
  // written as those, so that later answers for a dialog of this number still meet their own.
  switch (defaults++) {
    // For dialog 5 with default button 1 and Cancel button 2, three defaults in a row give "press
    // 1", "close" and "press 2", each after "answer dialog 5". A missing button writes no line,
    // but the count still moves on.
    case 0:
      if (WindowHandle button = DefaultButton(dialog.window))
        Answer(prefix + "press " + std::to_string(GetDlgCtrlID(button)));
      break;
    case 1:
      Answer(prefix + "close");
      break;
    case 2:
      if (WindowHandle button = CancelButton(dialog.window))
        Answer(prefix + "press " + std::to_string(GetDlgCtrlID(button)));
      break;
    default:
      break;
  }
  return action;
}

void SessionRecorder::DialogClosed(const DialogView& dialog, intptr_t result) {
  // The count belongs to this window alone and goes with it.
  defaultsInARow_.erase(dialog.window);
  person_.DialogClosed(dialog, result);
}

void SessionRecorder::AnswerPath(const char* kind, const std::optional<std::string>& path) {
  if (!path) {
    Answer(std::string("answer ") + kind + " -");
  } else if (std::optional<std::string> word = ScriptWord(*path == "-" ? "./-" : *path)) {
    // "-" alone cancels: the file of that name is named from the folder it is in.
    Answer(std::string("answer ") + kind + " " + *word);
  } else {
    Answer(std::nullopt);
  }
}

std::optional<std::string> SessionRecorder::ChooseFile(const FileChoice& choice) {
  std::optional<std::string> path = person_.ChooseFile(choice);
  AnswerPath("file", path);
  return path;
}

std::optional<std::string> SessionRecorder::ChooseFolder(const FolderChoice& choice) {
  std::optional<std::string> path = person_.ChooseFolder(choice);
  AnswerPath("folder", path);
  return path;
}

// Nothing is written until PickTaken reports the answer that was taken.
PickAnswer SessionRecorder::PickNode(const PickRequest& request) { return person_.PickNode(request); }

void SessionRecorder::PickTaken(const PickAnswer& answer) {
  person_.PickTaken(answer);
  if (answer.rightClick) {
    Answer("answer pick -");
    return;
  }
  std::optional<std::string> word = ScriptWord(answer.node);
  Host* host = CurrentHost();
  // Replayed by name where the name finds only the node that was taken; else as the click it was,
  // through the view it was made in.
  int named = 0;
  // A node named "-" would read back as the right click above, so it is left uncounted and goes by
  // its click position.
  if (host && word && answer.node != "-")
    for (Node* node : host->GetScene().NodeList()) named += node->GetName() == answer.node;
  if (named == 1) {
    Answer("answer pick " + *word);
  } else if (answer.at) {
    std::vector<std::string> view;
    // The view lines join the answers ahead of the pick, so the replay sets the view before it
    // uses the pixel position.
    SyncView(&view);
    for (std::string& line : view) Answer(std::move(line));
    Answer("answer pick at " + std::to_string(answer.at->x) + " " + std::to_string(answer.at->y));
  } else {
    Answer(std::nullopt);
  }
}

std::optional<std::string> SessionRecorder::ChooseByName(const ByNameRequest& request) {
  std::optional<std::string> name = person_.ChooseByName(request);
  if (!name) {
    Answer("answer byname -");
  } else if (std::optional<std::string> word = ScriptWord(*name); word && *name != "-") {
    Answer("answer byname " + *word);
  } else {
    // A name has no second form as a path does, so one that is "-" or fits no word makes the
    // action unwritable.
    Answer(std::nullopt);
  }
  return name;
}

std::optional<DragAnswer> SessionRecorder::Drag(const DragRequest& request) {
  std::optional<DragAnswer> drag = person_.Drag(request);
  // Without a drag no answer line is written, unlike the choices above, which write "-".
  if (!drag) return drag;
  // The drag is replayed through the view it was made in.
  std::vector<std::string> view;
  SyncView(&view);
  for (std::string& line : view) Answer(std::move(line));
  // A drag from (10, 20) to (110, 80) with shift held reads "answer drag 10 20 110 80 shift".
  Answer("answer drag " + std::to_string(drag->x0) + " " + std::to_string(drag->y0) + " " + std::to_string(drag->x1) +
         " " + std::to_string(drag->y1) + (drag->shift ? " shift" : ""));
  return drag;
}

void SessionRecorder::Note(const std::string& text) { person_.Note(text); }

}  // namespace host::app
