/*
 * Backs the camera's settings with a parameter block in which each value sits at its Param index.
 * A new camera creates its block and then fills in the lens, target and range defaults, while a
 * clone wraps a copy of the source's block and skips them.
 */
#include "host/core/camera_object.h"

namespace host {
namespace {

IParamBlock* NewCameraBlock() {
  using P = HostCameraObject;
  ParamBlockEntry entries[P::kParamCount];
  for (int i = 0; i < P::kParamCount; ++i) entries[i] = {ParamType::Float, false, i};
  // Everything starts as Float; these switches become Int to match the int overloads of Put and
  // GetInt. A new integer setting has to be listed here too.
  for (int i : {P::kCone, P::kHorizon, P::kManualClip, P::kEnvDisplay, P::kEnabled}) entries[i].type = ParamType::Int;
  return CreateParameterBlock(entries, P::kParamCount, 1);
}

}  // namespace

HostCameraObject::HostCameraObject() : BlockOwner(NewCameraBlock()) {
  Put(kFov, kDefaultCameraFov);
  Put(kTargetDistance, 160.0f);
  Put(kNearClip, 1.0f);
  Put(kFarClip, 1000.0f);
  Put(kEnvNear, 0.0f);
  Put(kEnvFar, 1000.0f);
}

// Any `which` other than 0 means the far one.
void HostCameraObject::SetClipDist(TimeValue, int which, float distance) {
  Put(which == 0 ? kNearClip : kFarClip, distance);
}
float HostCameraObject::GetClipDist(TimeValue, int which) const { return GetFloat(which == 0 ? kNearClip : kFarClip); }
void HostCameraObject::SetEnvRange(TimeValue, int which, float distance) {
  Put(which == 0 ? kEnvNear : kEnvFar, distance);
}
float HostCameraObject::GetEnvRange(TimeValue, int which) const { return GetFloat(which == 0 ? kEnvNear : kEnvFar); }

Object* HostCameraObject::Clone() const { return new HostCameraObject(CloneBlock()); }

namespace {

class CameraClassDesc final : public ClassDesc {
 public:
  Object* Create(bool) override { return new HostCameraObject(); }
  std::string ClassName() const override { return "Camera"; }
  SClass_ID SuperClassID() const override { return CAMERA_CLASS_ID; }
  Class_ID ClassID() const override { return CAMERA_OBJECT_CLASS_ID; }
  std::string Category() const override { return "Host"; }
};

}  // namespace

ClassDesc* GetCameraClassDesc() {
  // Built on the first call and shared by later ones, so the returned pointer stays the same.
  static CameraClassDesc desc;
  return &desc;
}

}  // namespace host
