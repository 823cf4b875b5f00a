/*
 * Keeps the ordered node list and the selected_ flag inside the nodes in step; the flag answers
 * membership and refuses duplicates without a search.
 */
#include "host/core/selection.h"

#include <algorithm>

#include "host/core/node.h"

namespace host {

Node* Selection::Get(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return nodes_[index];
}

bool Selection::Contains(const Node* node) const { return node && node->selected_; }

void Selection::Add(Node* node) {
  if (!node || node->selected_ || !node->inScene_ || node->isRoot_) return;
  node->selected_ = true;
  nodes_.push_back(node);
}

void Selection::SelectOnly(Node* node) {
  Clear();
  Add(node);
}

void Selection::Remove(Node* node) {
  if (!node || !node->selected_) return;
  node->selected_ = false;
  // The flag checked above means the node is in the list, so find does not return end(), which
  // erase may not be given.
  nodes_.erase(std::find(nodes_.begin(), nodes_.end(), node));
}

void Selection::Clear() {
  for (Node* node : nodes_) node->selected_ = false;
  nodes_.clear();
}

void Selection::Assign(const std::vector<Node*>& nodes) {
  Clear();
  for (Node* node : nodes) Add(node);
}

}  // namespace host
