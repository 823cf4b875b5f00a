// The host's undo, which covers the selection only: the changes between Begin and Accept are one step.
#pragma once

#include <string>
#include <vector>

#include "host/core/selection.h"

namespace host {

class UndoStack {
 public:
  // Nested begins belong to the outermost one.
  void Begin(const Selection& selection);
  // Ends the step; it is kept only when the selection differs from the one at Begin.
  void Accept(const char* name, const Selection& selection);
  bool Holding() const { return depth_ > 0; }

  // Restores the selection from before the last step; false when there is none.
  bool Undo(Selection& selection);
  int Depth() const { return static_cast<int>(steps_.size()); }
  // The name of the step an undo would undo; empty when there is none.
  std::string NextName() const { return steps_.empty() ? std::string() : steps_.back().name; }
  void Clear();

 private:
  struct Step {
    std::string name;
    std::vector<Node*> before;
  };
  std::vector<Step> steps_;
  std::vector<Node*> before_;
  int depth_ = 0;
};

}  // namespace host
