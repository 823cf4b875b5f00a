/*
 * Plays back prepared answers as the operator's replies. Each queueing method stores a value
 * together with a readable description through Push, and the matching request takes the oldest one
 * through Pop or falls back to a default. All queues share one counter, which lets UnusedAnswers
 * list the leftovers of every kind in a single order. What the host shows goes another way:
 * formatted lines pass through Write into the transcript and on to the listener.
 */
#include "host/ui/scripted_operator.h"

#include <algorithm>

#include "host/ui/message_box.h"
#include "host/ui/transcript_format.h"

namespace host {

ScriptedOperator::ScriptedOperator(std::function<void(const std::string&)> onLine) : onLine_(std::move(onLine)) {}

// The order number runs across all queues: a file, a message and another file queued in turn get
// 0, 1 and 2.
template <class T>
void ScriptedOperator::Push(Queue<T>& queue, T value, int line, std::string description) {
  queue.push_back({std::move(value), line, queuedCount_++, std::move(description)});
}

// Nothing means that the queue was empty. Where the values are themselves optional, a queued
// cancel comes back as a filled outer optional holding an empty one.
template <class T>
std::optional<T> ScriptedOperator::Pop(Queue<T>& queue) {
  if (queue.empty()) return std::nullopt;
  // Moved out first, since pop_front destroys the element.
  T value = std::move(queue.front().value);
  queue.pop_front();
  return value;
}

namespace {

// A dash in a description stands for a queued cancel.
std::string PathOrCancel(const std::optional<std::string>& path) { return path ? *path : "-"; }

}  // namespace

void ScriptedOperator::QueueMessageAnswer(int button, int line) {
  Push(messages_, button, line, "answer message " + ButtonName(button));
}

void ScriptedOperator::QueueFile(std::optional<std::string> path, int line) {
  // Built in its own statement because the next one moves the path away.
  std::string description = "answer file " + PathOrCancel(path);
  Push(files_, std::move(path), line, std::move(description));
}

void ScriptedOperator::QueueFolder(std::optional<std::string> path, int line) {
  std::string description = "answer folder " + PathOrCancel(path);
  Push(folders_, std::move(path), line, std::move(description));
}

void ScriptedOperator::QueueDialogAction(int dialogId, DialogAction action, int line) {
  std::string description = "answer dialog " + std::to_string(dialogId) + " " + DescribeAction(action);
  // Each dialog number has its own queue, made on first use, so an answer waits for its dialog
  // even if others open before it.
  Push(dialogs_[dialogId], std::move(action), line, std::move(description));
}

void ScriptedOperator::QueuePick(PickAnswer answer, int line) {
  // Tests the fields in the order LetThePersonPick does. A point at 12, 40 reads "answer pick at
  // 12 40".
  std::string description =
      "answer pick " + (answer.rightClick ? std::string("-")
                        : answer.at       ? "at " + std::to_string(answer.at->x) + " " + std::to_string(answer.at->y)
                                          : answer.node);
  Push(picks_, std::move(answer), line, std::move(description));
}

void ScriptedOperator::QueueByName(std::optional<std::string> name, int line) {
  std::string description = "answer byname " + PathOrCancel(name);
  Push(byName_, std::move(name), line, std::move(description));
}

void ScriptedOperator::QueueDrag(DragAnswer answer, int line) {
  std::string description = "answer drag " + std::to_string(answer.x0) + " " + std::to_string(answer.y0) + " " +
                            std::to_string(answer.x1) + " " + std::to_string(answer.y1) +
                            (answer.shift ? " shift" : "");
  Push(drags_, answer, line, std::move(description));
}

// Copies without popping, so it can be called in the middle of a run and the answers stay usable.
std::vector<UnusedAnswer> ScriptedOperator::UnusedAnswers() const {
  std::vector<std::pair<int, UnusedAnswer>> unused;
  auto collect = [&](const auto& queue) {
    for (const auto& q : queue) unused.push_back({q.order, {q.line, q.description}});
  };
  collect(messages_);
  collect(files_);
  collect(folders_);
  for (const auto& [id, queue] : dialogs_) collect(queue);
  collect(picks_);
  collect(byName_);
  collect(drags_);
  // Order numbers are distinct, so the sort needs no stability; they are dropped afterwards.
  std::sort(unused.begin(), unused.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<UnusedAnswer> out;
  for (auto& [order, answer] : unused) out.push_back(std::move(answer));
  return out;
}

void ScriptedOperator::Write(const std::string& line) {
  transcript_.push_back(line);
  // The line is stored first, so a listener that reads the transcript already finds it there.
  if (onLine_) onLine_(line);
}

int ScriptedOperator::AnswerMessageBox(const MessageBoxRequest& box) {
  return Pop(messages_).value_or(DefaultMessageAnswer(box.type));
}

void ScriptedOperator::MessageBoxAnswered(const MessageBoxRequest& box, int answer) { Write(MessageLine(box, answer)); }

void ScriptedOperator::DialogOpened(const DialogView& dialog) {
  if (dialog.dialogId != 0) Write(DialogOpenedLine(dialog));
}

std::optional<DialogAction> ScriptedOperator::NextDialogAction(const DialogView& dialog) {
  // Looked up with find, so that asking for a dialog without answers adds no empty queue. Number 0
  // gets no answer, and anything queued under it stays listed as unused.
  auto it = dialogs_.find(dialog.dialogId);
  if (dialog.dialogId == 0 || it == dialogs_.end()) return std::nullopt;
  return Pop(it->second);
}

void ScriptedOperator::DialogClosed(const DialogView& dialog, intptr_t result) {
  if (dialog.dialogId != 0) Write(DialogClosedLine(dialog, result));
}

std::optional<std::string> ScriptedOperator::ChooseFile(const FileChoice&) {
  // Flattens the nested optional: an empty queue and a queued cancel both come out as no file.
  return Pop(files_).value_or(std::nullopt);
}

std::optional<std::string> ScriptedOperator::ChooseFolder(const FolderChoice&) {
  return Pop(folders_).value_or(std::nullopt);
}

PickAnswer ScriptedOperator::PickNode(const PickRequest&) { return Pop(picks_).value_or(PickAnswer{}); }

std::optional<std::string> ScriptedOperator::ChooseByName(const ByNameRequest&) {
  return Pop(byName_).value_or(std::nullopt);
}

// The empty result of Pop already means cancel, so no default is needed.
std::optional<DragAnswer> ScriptedOperator::Drag(const DragRequest&) { return Pop(drags_); }

void ScriptedOperator::Note(const std::string& text) { Write(text); }

}  // namespace host
