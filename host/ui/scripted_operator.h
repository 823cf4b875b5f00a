// The operator of tests and host scripts: answers come from queues, one per kind of request, each used
// by the next request of its kind; with nothing queued it gives the defaults (OK in a box with OK, Yes in
// a question, the dialog's default button; cancel for files, folders, picks, select-by-name and drags).
// Everything shown is written to the transcript, one line each.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/ui/operator.h"

namespace host {

// A queued answer nobody asked for; `line` is what the queuer gave (a script's line number).
struct UnusedAnswer {
  int line = 0;
  std::string description;
};

class ScriptedOperator : public Operator {
 public:
  // Each transcript line is kept and, when given, also handed to onLine as it happens.
  explicit ScriptedOperator(std::function<void(const std::string&)> onLine = {});

  void QueueMessageAnswer(int button, int line = 0);
  void QueueFile(std::optional<std::string> path, int line = 0);
  void QueueFolder(std::optional<std::string> path, int line = 0);
  void QueueDialogAction(int dialogId, DialogAction action, int line = 0);
  void QueuePick(PickAnswer answer, int line = 0);
  void QueueByName(std::optional<std::string> name, int line = 0);
  void QueueDrag(DragAnswer answer, int line = 0);

  // In the order they were queued.
  std::vector<UnusedAnswer> UnusedAnswers() const;
  const std::vector<std::string>& Transcript() const { return transcript_; }
  // Adds a line of the caller's own (a dump) so that it stands among the boxes where it happened.
  void Write(const std::string& line);

  int AnswerMessageBox(const MessageBoxRequest& box) override;
  void MessageBoxAnswered(const MessageBoxRequest& box, int answer) override;
  // Windows without a dialog number are left out of the transcript.
  void DialogOpened(const DialogView& dialog) override;
  std::optional<DialogAction> NextDialogAction(const DialogView& dialog) override;
  void DialogClosed(const DialogView& dialog, intptr_t result) override;
  std::optional<std::string> ChooseFile(const FileChoice& choice) override;
  std::optional<std::string> ChooseFolder(const FolderChoice& choice) override;
  PickAnswer PickNode(const PickRequest& request) override;
  std::optional<std::string> ChooseByName(const ByNameRequest& request) override;
  std::optional<DragAnswer> Drag(const DragRequest& request) override;
  void Note(const std::string& text) override;

 private:
  template <class T>
  struct Queued {
    T value;
    int line;
    int order;
    std::string description;
  };
  template <class T>
  using Queue = std::deque<Queued<T>>;

  template <class T>
  void Push(Queue<T>& queue, T value, int line, std::string description);
  template <class T>
  static std::optional<T> Pop(Queue<T>& queue);

  std::function<void(const std::string&)> onLine_;
  std::vector<std::string> transcript_;
  int queuedCount_ = 0;
  Queue<int> messages_;
  Queue<std::optional<std::string>> files_;
  Queue<std::optional<std::string>> folders_;
  std::map<int, Queue<DialogAction>> dialogs_;
  Queue<PickAnswer> picks_;
  Queue<std::optional<std::string>> byName_;
  Queue<DragAnswer> drags_;
};

}  // namespace host
