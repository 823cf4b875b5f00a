/*
 * Checks the order and the bounds of SceneNodeList, which flattens a host's scene tree into an
 * indexed list. A small tree of TreeNode objects hangs under the root of a TreeHost, and the list
 * is built from that host in its constructor. The root itself is not listed.
 */
#include "plugin/scene/scene_node_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/sdk/interface.h"
#include "tests/support/stub_scene_node.h"

namespace skelvane {

namespace {

// Just enough of a scene tree: names and children.
class TreeNode : public StubSceneNode {
 public:
  explicit TreeNode(std::string name) : name_(std::move(name)) {}
  // The parent owns the new child. The returned pointer stays valid when more children are added,
  // because the vector moves the owning pointers and not the nodes.
  TreeNode* Add(const std::string& name) {
    children_.push_back(std::make_unique<TreeNode>(name));
    return children_.back().get();
  }
  const char* GetName() const override { return name_.c_str(); }
  void SetName(const char* name) override { name_ = name; }
  int NumberOfChildren() const override { return static_cast<int>(children_.size()); }
  // The index is not checked; it must be from 0 to NumberOfChildren() - 1.
  SceneNode* GetChildNode(int index) const override { return children_[index].get(); }

 private:
  std::string name_;
  std::vector<std::unique_ptr<TreeNode>> children_;
};

// Only GetRootNode supplies scene content; the other overrides are there so that the class can be
// instantiated.
class TreeHost : public HostInterface {
 public:
  TreeNode root{"root"};
  SceneNode* GetRootNode() override { return &root; }
  SceneNode* GetNodeByName(const char*) override { return nullptr; }
  SceneNode* CreateObjectNode(Object*) override { return nullptr; }
  void DeleteNode(SceneNode*) override {}
  std::string MakeNameUnique(const std::string& name) override { return name; }
  Object* CreateInstance(SClass_ID, Class_ID) override { return nullptr; }
  TimeValue GetTime() override { return 0; }
  void SetTime(TimeValue) override {}
  Interval GetAnimRange() override { return {}; }
  void SetAnimRange(Interval) override {}
  void SetAnimateMode(bool) override {}
  bool GetAnimateMode() override { return false; }
  int GetSelNodeCount() override { return 0; }
  SceneNode* GetSelNode(int) override { return nullptr; }
  void SelectNode(SceneNode*, bool) override {}
  void ClearNodeSelection() override {}
  void RedrawViews(TimeValue) override {}
  void ExecuteCommand(int) override {}
  void PushPrompt(const char*) override {}
  void PopPrompt() override {}
  WindowHandle GetMainWindow() override { return nullptr; }
  RenderSettings& GetRenderSettings() override { return settings_; }

 private:
  RenderSettings settings_;
};

std::vector<std::string> Names(const SceneNodeList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.Item(i)->GetName());
  return names;
}

TEST(SceneNodeList, ListsChildrenFromTheLastEachBeforeItsSubtree) {
  TreeHost host;
  host.root.Add("A");
  TreeNode* b = host.root.Add("B");
  b->Add("D");
  SceneNodeList list(&host);
  EXPECT_TRUE(list.Built());
  EXPECT_EQ(list.Host(), &host);
  // B was added last, so it comes first, followed by its child D before its sibling A.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "D", "A"}));

  TreeHost deeper;
  TreeNode* a = deeper.root.Add("A");
  a->Add("A0")->Add("A00");
  a->Add("A1");
  deeper.root.Add("B")->Add("B0");
  deeper.root.Add("C");
  SceneNodeList all(&deeper);
  // The rule holds at each level: under A, A1 comes before A0, and A00 follows its parent A0.
  EXPECT_EQ(Names(all), (std::vector<std::string>{"C", "B", "B0", "A", "A1", "A0", "A00"}));
}

TEST(SceneNodeList, ItemIsNullOutsideTheList) {
  TreeHost host;
  host.root.Add("A");
  host.root.Add("B");
  SceneNodeList list(&host);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(-1), nullptr);
  EXPECT_EQ(list.Item(2), nullptr);
  EXPECT_NE(list.Item(1), nullptr);

  TreeHost empty;
  SceneNodeList none(&empty);
  // An empty scene still counts as built, unlike a list without a host; Built() tells the two
  // apart where Count() gives 0 for both.
  EXPECT_TRUE(none.Built());
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(none.Item(0), nullptr);

  SceneNodeList noHost(nullptr);
  EXPECT_FALSE(noHost.Built());
  EXPECT_EQ(noHost.Count(), 0);
  EXPECT_EQ(noHost.Item(0), nullptr);
}

}  // namespace

}  // namespace skelvane
