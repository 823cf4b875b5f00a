// A wrapping layer (super class 2) above another object, as a modifier would put there.
#pragma once

#include "host/sdk/object.h"

namespace host {

class WrapperObject final : public Object {
 public:
  // Takes the inner object over (may be null).
  explicit WrapperObject(Object* inner = nullptr) : inner_(inner) {}
  ~WrapperObject() override;

  Class_ID ClassID() const override { return WRAPPER_OBJECT_CLASS_ID; }
  SClass_ID SuperClassID() const override { return WRAPPER_CLASS_ID; }
  std::string GetClassName() const override { return "Wrapper"; }
  Object* GetObjectBeneath() override { return inner_; }

  // Frees the object held before.
  void SetObjectBeneath(Object* inner);
  // Gives the inner object up without freeing it.
  Object* ReleaseObjectBeneath();

  // What the layer shows is the object beneath it.
  void Display(TimeValue t, SceneNode* node) override;
  const Mesh* GetRenderMesh(TimeValue t, SceneNode* node) override;
  Object* Clone() const override;

 private:
  Object* inner_;
};

ClassDesc* GetWrapperClassDesc();

}  // namespace host
