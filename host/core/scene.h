// The host's scene: a tree of nodes under one root, a name index, the selection and the time line.
// One structure of the UI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/core/node.h"
#include "host/core/selection.h"
#include "host/core/time_line.h"
#include "host/core/undo_stack.h"

namespace host {

// A count of the edits of every scene of the process that can change what a render shows besides its
// camera: nodes made, deleted, moved in the tree, renamed, given another object, transform or colour,
// parameters written and mesh objects handed out for writing. A camera node's name and transform are left
// out (a render takes its camera anew at every frame), so that a production moving one camera from movie
// to movie keeps its world. It only grows, so that an unchanged count means that none of them has happened
// since.
uint64_t SceneEdits();
void NoteSceneEdit();

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Node* Root() const { return root_.get(); }

  // A node for the object (taken over; may be null), appended as the last child of `parent` (the
  // root when null): unnamed, identity transform, not selected, the next wire colour of the cycle.
  Node* CreateNode(Object* object, Node* parent = nullptr);
  // Unlinks a node of this scene from the tree, the name index and the selection; its children move
  // to the root. The node and its object stay alive, out of the scene, until the scene is cleared.
  bool DeleteNode(SceneNode* node);
  // Moves `child` to be the last child of `parent`; false for the root, a deleted node, or a parent
  // inside the child's own subtree.
  bool Attach(Node* child, Node* parent);

  // The node of exactly that name; of several, the first in NodeList order.
  Node* FindByName(std::string_view name) const;
  // The text followed by the first free number of at least two digits: "Rail01", "Rail02", ...
  std::string MakeNameUnique(const std::string& name) const;

  // The node of this scene behind a handle, or null (other scenes, deleted nodes, the root).
  Node* Own(SceneNode* node) const;

  // From the root: children from the last index to the first, each before its own subtree.
  std::vector<Node*> NodeList() const;
  // From the root: children in index order, each before its own subtree.
  std::vector<Node*> TreeOrder() const;
  int NodeCount() const { return nodeCount_; }

  Selection& GetSelection() { return selection_; }
  const Selection& GetSelection() const { return selection_; }
  // Undo covers the selection only, so it lives and is cleared with it.
  UndoStack& Undo() { return undo_; }
  TimeLine& Time() { return time_; }
  const TimeLine& Time() const { return time_; }

  // Position in the fixed cycle of wire colours of new nodes (stored with the scene).
  int WireColourCursor() const { return colourCursor_; }
  void SetWireColourCursor(int cursor);
  static WireColor WireColourAt(int cursor);

  // An object no node holds any more, freed with the scene.
  void KeepUntilReset(Object* object);
  // Takes an object back from that list (it has a holder again).
  void Reclaim(Object* object);

  // Empties the scene and its undo and restores the default time line. Every handle becomes invalid.
  void Clear();

 private:
  friend class Node;
  void Rename(Node* node, std::string name);
  void IndexAdd(Node* node);
  void IndexRemove(Node* node);
  // A name no node has any more: numbers MakeNameUnique gave from it may be free again.
  void NameFreed(const std::string& name);
  bool ListedBefore(const Node* a, const Node* b) const;
  // From the root, each node before its own subtree; its children from the first index when
  // firstChildFirst, else from the last.
  std::vector<Node*> DepthFirst(bool firstChildFirst) const;

  std::unique_ptr<Node> root_;
  std::vector<std::unique_ptr<Node>> nodes_;  // every node made since the last clear
  std::vector<Object*> orphans_;
  std::unordered_map<std::string, std::vector<Node*>> byName_;
  // For each text MakeNameUnique was asked about, a number such that all below it are taken.
  mutable std::unordered_map<std::string, long> firstFree_;
  Selection selection_;
  UndoStack undo_;
  TimeLine time_;
  int nodeCount_ = 0;
  int colourCursor_ = 0;
};

}  // namespace host
