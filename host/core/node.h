// The host's scene node: name, object, transform track, wire colour, place in the tree.
#pragma once

#include <string>
#include <vector>

#include "host/core/transform_track.h"
#include "host/sdk/node.h"

namespace host {

class Scene;

class Node final : public SceneNode {
 public:
  ~Node() override;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // The pointer goes into name_ and is good until the name next changes.
  const char* GetName() const override { return name_.c_str(); }
  // Goes through the scene, which also keeps the name index; null counts as an empty name.
  void SetName(const char* name) override;
  int NumberOfChildren() const override { return static_cast<int>(children_.size()); }
  SceneNode* GetChildNode(int index) const override;
  SceneNode* GetParentNode() const override { return parent_; }
  bool IsRootNode() const override { return isRoot_; }

  Object* GetObjectRef() const override { return object_; }
  void SetObjectRef(Object* object) override;

  Matrix3 GetNodeTM(TimeValue t) const override { return track_.Evaluate(t); }
  void SetNodeTM(TimeValue t, const Matrix3& tm) override;
  // Same as GetNodeTM: the object has no offset of its own from the node.
  Matrix3 GetObjectTM(TimeValue t) const override { return track_.Evaluate(t); }
  int NumKeys() const override { return static_cast<int>(track_.Keys().size()); }
  // Gives 0 for an index out of range, which may also be a real key's time, so check against
  // NumKeys first.
  TimeValue GetKeyTime(int index) const override;

  WireColor GetWireColor() const override { return colour_; }
  void SetWireColor(WireColor colour) override;
  bool Selected() const override { return selected_; }

  // Host side.
  Scene& GetScene() const { return *scene_; }
  Node* Parent() const { return parent_; }
  const std::vector<Node*>& Children() const { return children_; }
  // False once deleted: the node is then out of the tree, the name index and the selection.
  bool IsInScene() const { return inScene_; }
  TransformTrack& Track();  // counted as an edit (SceneEdits)
  const TransformTrack& Track() const { return track_; }
  // Whether the node holds a camera, through wrapping layers.
  bool HoldsCamera() const;

 private:
  friend class Scene;
  friend class Selection;
  // Private, so that nodes come into being through the scene.
  Node(Scene* scene, bool isRoot) : scene_(scene), isRoot_(isRoot) {}

  Scene* scene_;
  bool isRoot_;
  bool inScene_ = true;
  bool selected_ = false;
  std::string name_;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  Object* object_ = nullptr;
  TransformTrack track_;
  WireColor colour_ = 0;
};

}  // namespace host
