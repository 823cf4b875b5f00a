// The flat list of all scene nodes whose order decides what "the first" node means everywhere: from the
// root (not listed), each node's children from the last to the first, each child before its subtree.
#pragma once

#include <memory>

class HostInterface;
class SceneNode;

namespace skelvane {

class SceneNodeList {
 public:
  // Built from the scene of the host interface (GetCOREInterface()).
  explicit SceneNodeList(HostInterface* host);
  SceneNodeList(const SceneNodeList&) = delete;
  SceneNodeList& operator=(const SceneNodeList&) = delete;

  int Count() const { return count_; }
  // Null outside 0 <= index < Count().
  SceneNode* Item(int index) const;
  HostInterface* Host() const { return host_; }
  // False without a host interface or when the list could not be allocated; such a list is empty.
  bool Built() const { return built_; }

 private:
  HostInterface* host_ = nullptr;
  int count_ = 0;
  bool built_ = false;
  std::unique_ptr<SceneNode*[]> nodes_;
};

}  // namespace skelvane
