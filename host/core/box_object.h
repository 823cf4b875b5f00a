// The host's own mesh object: an axis-aligned cube of a given edge length around its origin.
#pragma once

#include "host/core/block_owner.h"

namespace host {

constexpr float kDefaultBoxSize = 10.0f;

class BoxObject final : public BlockOwner<Object> {
 public:
  enum Param { kSize = 0, kParamCount };

  explicit BoxObject(float size = kDefaultBoxSize);

  Class_ID ClassID() const override { return BOX_OBJECT_CLASS_ID; }
  SClass_ID SuperClassID() const override { return GEOMOBJECT_CLASS_ID; }
  std::string GetClassName() const override { return "Box"; }

  float Size() const { return GetFloat(kSize); }
  void SetSize(float size) { Put(kSize, size); }

  RefResult NotifyRefChanged(RefMessage message) override;
  // In the node's local coordinates: 8 vertices, 12 faces.
  const Mesh* GetRenderMesh(TimeValue t, SceneNode* node) override;
  Object* Clone() const override;

 private:
  BoxObject(IParamBlock* block) : BlockOwner(block) {}
  Mesh mesh_;
  bool meshValid_ = false;
};

ClassDesc* GetBoxClassDesc();

}  // namespace host
