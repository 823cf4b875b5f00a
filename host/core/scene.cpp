/*
 * Keeps the node tree and, with each change to it, the name index, the node count and the
 * process-wide edit count. nodes_ owns the nodes while the tree, the index and the selection hold
 * plain pointers, so a deleted node is only taken out of these and lives on until Clear. A node in
 * the scene changes its name between IndexRemove and IndexAdd, and the removal lowers the hints
 * from which MakeNameUnique searches. DepthFirst yields both node orders, and FindByName settles
 * duplicate names by the order of NodeList.
 */
#include "host/core/scene.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cctype>
#include <cstdio>

namespace host {
namespace {

// New nodes take these in turn, so that runs are repeatable.
constexpr WireColor kWireCycle[] = {
    RGBColor(0x58, 0x8c, 0xc8), RGBColor(0xe0, 0x7a, 0x3c), RGBColor(0x6a, 0xb0, 0x4c), RGBColor(0xc6, 0x4a, 0x8a),
    RGBColor(0xd8, 0xc0, 0x3a), RGBColor(0x40, 0xb0, 0xb0), RGBColor(0x9a, 0x6a, 0xd0), RGBColor(0xb0, 0x50, 0x40),
};
constexpr int kWireCycleLength = sizeof(kWireCycle) / sizeof(kWireCycle[0]);

int IndexOfChild(const Node* parent, const Node* child) {
  const auto& kids = parent->Children();
  return static_cast<int>(std::find(kids.begin(), kids.end(), child) - kids.begin());
}

// The child must be in the list: erasing at the end iterator is undefined.
void Unlink(std::vector<Node*>& kids, Node* child) { kids.erase(std::find(kids.begin(), kids.end(), child)); }

std::atomic<uint64_t> theSceneEdits{1};

}  // namespace

uint64_t SceneEdits() { return theSceneEdits.load(std::memory_order_acquire); }
void NoteSceneEdit() { theSceneEdits.fetch_add(1, std::memory_order_acq_rel); }

Scene::Scene() : root_(new Node(this, true)) {}

// orphans_ holds plain pointers, so without Clear its objects would not be freed.
Scene::~Scene() { Clear(); }

WireColor Scene::WireColourAt(int cursor) {
  // In C++ the remainder takes the sign of the cursor: -1 leaves -1, which becomes 7 in this cycle
  // of 8.
  int i = cursor % kWireCycleLength;
  return kWireCycle[i < 0 ? i + kWireCycleLength : i];
}

void Scene::SetWireColourCursor(int cursor) {
  int i = cursor % kWireCycleLength;
  colourCursor_ = i < 0 ? i + kWireCycleLength : i;
}

Node* Scene::CreateNode(Object* object, Node* parent) {
  if (!parent) parent = root_.get();
  assert(&parent->GetScene() == this && parent->IsInScene());
  nodes_.emplace_back(new Node(this, false));
  Node* node = nodes_.back().get();
  node->object_ = object;
  node->colour_ = WireColourAt(colourCursor_);
  colourCursor_ = (colourCursor_ + 1) % kWireCycleLength;
  node->parent_ = parent;
  parent->children_.push_back(node);
  IndexAdd(node);
  ++nodeCount_;
  NoteSceneEdit();
  return node;
}

Node* Scene::Own(SceneNode* handle) const {
  // A null handle gives a null cast and is refused below. The handle must still point to a living
  // object, so one kept from before a Clear must not be passed.
  auto* node = dynamic_cast<Node*>(handle);
  if (!node || node->scene_ != this || node->isRoot_ || !node->inScene_) return nullptr;
  return node;
}

bool Scene::DeleteNode(SceneNode* handle) {
  Node* node = Own(handle);
  if (!node) return false;
  selection_.Remove(node);
  // This and the unlinking come first, while name_ and parent_ still tell where the node is
  // entered.
  IndexRemove(node);
  Unlink(node->parent_->children_, node);
  // The children keep their order and go behind those the root already has. The list walked is not
  // the one that grows, as Own refuses the root.
  for (Node* child : node->children_) {
    child->parent_ = root_.get();
    root_->children_.push_back(child);
  }
  node->children_.clear();
  node->parent_ = nullptr;
  node->inScene_ = false;
  --nodeCount_;
  NoteSceneEdit();
  return true;
}

bool Scene::Attach(Node* child, Node* parent) {
  if (!parent) parent = root_.get();
  if (!Own(child) || (parent != root_.get() && !Own(parent))) return false;
  // Meeting the child on the way up would mean a ring cut off from the root. The walk starts at
  // the parent itself, so a node cannot become its own parent either.
  for (Node* p = parent; p; p = p->parent_)
    if (p == child) return false;
  Unlink(child->parent_->children_, child);
  child->parent_ = parent;
  parent->children_.push_back(child);
  NoteSceneEdit();
  return true;
}

void Scene::IndexAdd(Node* node) { byName_[node->name_].push_back(node); }

// name_ must still be the name the node was entered under, so this runs before a name changes. The
// name counts as freed only when its last holder goes.
void Scene::IndexRemove(Node* node) {
  auto it = byName_.find(node->name_);
  assert(it != byName_.end());
  Unlink(it->second, node);
  if (!it->second.empty()) return;
  byName_.erase(it);
  NameFreed(node->name_);
}

void Scene::NameFreed(const std::string& name) {
  if (firstFree_.empty()) return;
  // The name may be any base followed by a number as MakeNameUnique writes it: two digits or more, no
  // leading zero beyond the two ("Box123" is Box1 and 23, or Box and 123).
  size_t digits = 0;
  while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[name.size() - 1 - digits]))) ++digits;
  // Up to 18 digits fit a 64-bit long, so stol cannot overflow there. For "Box007" the split into
  // "Box0" and 07 is tried, while "Box" and 007 is passed over.
  for (size_t length = 2; length <= digits && length <= 18; ++length) {
    const size_t at = name.size() - length;
    if (length > 2 && name[at] == '0') continue;
    auto hint = firstFree_.find(name.substr(0, at));
    if (hint == firstFree_.end()) continue;
    // A hint is only ever lowered here, which keeps its rule: if all numbers below the old hint
    // were taken, so are all below the smaller one.
    const long number = std::stol(name.substr(at));
    if (number >= 1 && number < hint->second) hint->second = number;
  }
}

void Scene::Rename(Node* node, std::string name) {
  if (name != node->name_ && !node->HoldsCamera()) NoteSceneEdit();
  // The root and deleted nodes are not in the index, so only their text changes.
  if (node->isRoot_ || !node->inScene_) {
    node->name_ = std::move(name);
    return;
  }
  IndexRemove(node);
  node->name_ = std::move(name);
  IndexAdd(node);
}

// Both nodes must be in the scene, so that their paths share at least the root and i - 1 below is
// a valid index.
bool Scene::ListedBefore(const Node* a, const Node* b) const {
  std::vector<const Node*> pathA, pathB;  // root first
  for (const Node* n = a; n; n = n->parent_) pathA.push_back(n);
  for (const Node* n = b; n; n = n->parent_) pathB.push_back(n);
  std::reverse(pathA.begin(), pathA.end());
  std::reverse(pathB.begin(), pathB.end());
  size_t i = 0;
  while (i < pathA.size() && i < pathB.size() && pathA[i] == pathB[i]) ++i;
  if (i == pathA.size()) return true;   // a is above b
  if (i == pathB.size()) return false;  // b is above a
  const Node* common = pathA[i - 1];
  // NodeList goes from the last child to the first, so the greater index wins: of the children A
  // and B at 0 and 1, B is listed before A.
  return IndexOfChild(common, pathA[i]) > IndexOfChild(common, pathB[i]);
}

Node* Scene::FindByName(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  if (it == byName_.end()) return nullptr;
  Node* first = it->second.front();
  for (Node* other : it->second)
    if (ListedBefore(other, first)) first = other;
  return first;
}

std::string Scene::MakeNameUnique(const std::string& name) const {
  // Every number below the hint is taken (names freed since lower it), so the search starts there.
  long& n = firstFree_.try_emplace(name, 1).first->second;
  // n is the stored hint itself, so the search moves it on: with "Rail01" and "Rail02" taken it
  // stops at 3 and gives "Rail03". Nothing is reserved; until a node takes the name, the next call
  // gives it again.
  for (;; ++n) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%02ld", n);
    std::string candidate = name + suffix;
    if (!byName_.count(candidate)) return candidate;
  }
}

std::vector<Node*> Scene::NodeList() const { return DepthFirst(false); }

std::vector<Node*> Scene::TreeOrder() const { return DepthFirst(true); }

// A stack of its own instead of recursion keeps a deep tree from using up the call stack. The root
// itself is not listed.
std::vector<Node*> Scene::DepthFirst(bool firstChildFirst) const {
  // The stack is taken from its back, so the child to come first is pushed last.
  auto pushChildren = [firstChildFirst](std::vector<Node*>& stack, const Node* node) {
    if (firstChildFirst)
      stack.insert(stack.end(), node->children_.rbegin(), node->children_.rend());
    else
      stack.insert(stack.end(), node->children_.begin(), node->children_.end());
  };
  std::vector<Node*> list;
  list.reserve(nodeCount_);
  std::vector<Node*> stack;
  pushChildren(stack, root_.get());
  while (!stack.empty()) {
    Node* node = stack.back();
    stack.pop_back();
    list.push_back(node);
    pushChildren(stack, node);
  }
  return list;
}

// An object must be handed in only once at a time: Clear deletes every entry, and Reclaim takes
// out just the first match.
void Scene::KeepUntilReset(Object* object) {
  if (object) orphans_.push_back(object);
}

void Scene::Reclaim(Object* object) {
  auto it = std::find(orphans_.begin(), orphans_.end(), object);
  if (it != orphans_.end()) orphans_.erase(it);
}

void Scene::Clear() {
  NoteSceneEdit();
  // Objects may call back into the host while they are destroyed: let them find an empty scene.
  std::vector<std::unique_ptr<Node>> nodes;
  std::vector<Object*> orphans;
  nodes.swap(nodes_);
  orphans.swap(orphans_);
  selection_.Clear();
  undo_.Clear();
  byName_.clear();
  firstFree_.clear();
  // The root node itself stays, so the pointer from Root() outlives a Clear.
  root_->children_.clear();
  nodeCount_ = 0;
  colourCursor_ = 0;
  time_ = TimeLine();
  // All links are cut before the first node is destroyed, so that none of them still leads to a
  // node already gone.
  for (auto& node : nodes) {
    node->children_.clear();
    node->parent_ = nullptr;
    node->inScene_ = false;
  }
  nodes.clear();
  for (Object* object : orphans) object->DeleteThis();
}

}  // namespace host
