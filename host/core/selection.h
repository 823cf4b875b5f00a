// The selection: nodes in the order they were selected.
#pragma once

#include <vector>

namespace host {

class Node;

class Selection {
 public:
  int Count() const { return static_cast<int>(nodes_.size()); }
  Node* Get(int index) const;
  const std::vector<Node*>& Nodes() const { return nodes_; }
  bool Contains(const Node* node) const;

  // Appends a node not yet selected; a selected node keeps its place.
  void Add(Node* node);
  void SelectOnly(Node* node);
  void Remove(Node* node);
  void Clear();
  // Replaces the whole selection (undo); nodes no longer in the scene are left out.
  void Assign(const std::vector<Node*>& nodes);

 private:
  std::vector<Node*> nodes_;
};

}  // namespace host
