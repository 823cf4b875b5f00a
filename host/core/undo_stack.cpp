/*
 * Records selection changes as steps: the outermost Begin copies the selection, its matching
 * Accept keeps that copy if something changed, and Undo gives the newest copy back.
 */
#include "host/core/undo_stack.h"

namespace host {

void UndoStack::Begin(const Selection& selection) {
  if (depth_++ == 0) before_ = selection.Nodes();
}

void UndoStack::Accept(const char* name, const Selection& selection) {
  if (depth_ == 0) return;
  if (--depth_ > 0) return;
  // The lists are compared in order, so the same nodes selected in another order count as a
  // change.
  if (selection.Nodes() != before_) steps_.push_back({name ? name : "", std::move(before_)});
  before_.clear();
}

bool UndoStack::Undo(Selection& selection) {
  if (steps_.empty()) return false;
  selection.Assign(steps_.back().before);
  steps_.pop_back();
  return true;
}

void UndoStack::Clear() {
  steps_.clear();
  before_.clear();
  depth_ = 0;
}

}  // namespace host
