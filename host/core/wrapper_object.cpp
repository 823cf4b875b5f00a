/*
 * A layer that owns at most one object beneath it and passes drawing, mesh and cloning on to it.
 * An empty wrapper draws nothing and has no mesh; the class description creates it that way.
 */
#include "host/core/wrapper_object.h"

namespace host {

WrapperObject::~WrapperObject() {
  if (inner_) inner_->DeleteThis();
}

void WrapperObject::SetObjectBeneath(Object* inner) {
  // Without this return, setting the same object again would free it and then keep the dead
  // pointer.
  if (inner == inner_) return;
  if (inner_) inner_->DeleteThis();
  inner_ = inner;
}

Object* WrapperObject::ReleaseObjectBeneath() {
  Object* inner = inner_;
  // Cleared so that the destructor does not free what the caller now owns.
  inner_ = nullptr;
  return inner;
}

void WrapperObject::Display(TimeValue t, SceneNode* node) {
  if (inner_) inner_->Display(t, node);
}

const Mesh* WrapperObject::GetRenderMesh(TimeValue t, SceneNode* node) {
  return inner_ ? inner_->GetRenderMesh(t, node) : nullptr;
}

Object* WrapperObject::Clone() const { return new WrapperObject(inner_ ? inner_->Clone() : nullptr); }

namespace {

class WrapperClassDesc final : public ClassDesc {
 public:
  bool IsPublic() const override { return false; }
  Object* Create(bool) override { return new WrapperObject(); }
  std::string ClassName() const override { return "Wrapper"; }
  SClass_ID SuperClassID() const override { return WRAPPER_CLASS_ID; }
  Class_ID ClassID() const override { return WRAPPER_OBJECT_CLASS_ID; }
  std::string Category() const override { return "Host"; }
};

}  // namespace

ClassDesc* GetWrapperClassDesc() {
  // One shared instance, which callers must not delete.
  static WrapperClassDesc desc;
  return &desc;
}

}  // namespace host
