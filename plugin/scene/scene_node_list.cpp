#include "plugin/scene/scene_node_list.h"

#include <limits>
#include <new>
#include <vector>

#include "host/sdk/interface.h"

namespace skelvane {

namespace {

// Visits the nodes below root in list order; visit returns false to stop. Iterative, so a deep
// hierarchy cannot exhaust the call stack.
template <typename Visit>
void WalkBelow(SceneNode* root, Visit visit) {
  std::vector<SceneNode*> pending;
  auto pushChildren = [&pending](SceneNode* node) {
    // Pushed from the first child on, so the last child is taken first.
    const int children = node->NumberOfChildren();
    for (int i = 0; i < children; ++i) {
      SceneNode* child = node->GetChildNode(i);
      if (child != nullptr) pending.push_back(child);
    }
  };
  pushChildren(root);
  while (!pending.empty()) {
    SceneNode* node = pending.back();
    pending.pop_back();
    if (!visit(node)) return;
    pushChildren(node);
  }
}

}  // namespace

SceneNodeList::SceneNodeList(HostInterface* host) : host_(host) {
  if (host_ == nullptr) return;
  SceneNode* root = host_->GetRootNode();
  if (root == nullptr) return;

  long long total = 0;
  WalkBelow(root, [&total](SceneNode*) { return ++total < std::numeric_limits<int>::max(); });
  if (total > 0) {
    nodes_.reset(new (std::nothrow) SceneNode*[total]());
    if (!nodes_) return;
    int filled = 0;
    // The scene does not change between the two walks; the bound only guards the array.
    WalkBelow(root, [&](SceneNode* node) {
      if (filled >= total) return false;
      nodes_[filled++] = node;
      return true;
    });
    count_ = filled;
  }
  built_ = true;
}

SceneNode* SceneNodeList::Item(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  return nodes_[index];
}

}  // namespace skelvane
