// The host's camera class (super class 0x20, Class_ID (0x1001, 0)). Its settings live in its parameter
// block, one value for all times, so the scene file stores them like any other block.
#pragma once

#include "host/core/block_owner.h"
#include "host/sdk/camera.h"

namespace host {

// In radians, as SetFOV takes it.
constexpr float kDefaultCameraFov = 0.785398163f;  // 45 degrees

// A thin layer of typed accessors: no setting is cached in the object, so a value changed directly
// in the block shows at the next read. The TimeValue arguments are ignored. Without a block, reads
// give 0 and writes do nothing.
class HostCameraObject final : public BlockOwner<CameraObject> {
 public:
  // These values are the block's indices, so reordering them changes the meaning of blocks already
  // stored by index. kParamCount must stay last, since it sizes the block.
  enum Param {
    kFov = 0,
    kTargetDistance,
    kCone,
    kHorizon,
    kManualClip,
    kNearClip,
    kFarClip,
    kEnvDisplay,
    kEnvNear,
    kEnvFar,
    kEnabled,
    kParamCount,
  };

  HostCameraObject();

  Class_ID ClassID() const override { return CAMERA_OBJECT_CLASS_ID; }
  SClass_ID SuperClassID() const override { return CAMERA_CLASS_ID; }
  std::string GetClassName() const override { return "Camera"; }

  void SetFOV(TimeValue, float radians) override { Put(kFov, radians); }
  float GetFOV(TimeValue) const override { return GetFloat(kFov); }
  void SetTDist(TimeValue, float distance) override { Put(kTargetDistance, distance); }
  float GetTDist(TimeValue) const override { return GetFloat(kTargetDistance); }
  // The switches keep the integer as given; it is not reduced to 0 or 1.
  void SetConeState(int on) override { Put(kCone, on); }
  int GetConeState() const override { return GetInt(kCone); }
  void SetHorzLineState(int on) override { Put(kHorizon, on); }
  int GetHorzLineState() const override { return GetInt(kHorizon); }
  void SetManualClip(int on) override { Put(kManualClip, on); }
  int GetManualClip() const override { return GetInt(kManualClip); }
  void SetClipDist(TimeValue, int which, float distance) override;
  float GetClipDist(TimeValue, int which) const override;
  void SetEnvDisplay(int on) override { Put(kEnvDisplay, on); }
  int GetEnvDisplay() const override { return GetInt(kEnvDisplay); }
  void SetEnvRange(TimeValue, int which, float distance) override;
  float GetEnvRange(TimeValue, int which) const override;
  void Enable(int on) override { Put(kEnabled, on); }
  int IsEnabled() const override { return GetInt(kEnabled); }

  Object* Clone() const override;

 private:
  // For Clone: takes over a filled block and leaves its values alone, where the public constructor
  // would write the defaults.
  explicit HostCameraObject(IParamBlock* block) : BlockOwner(block) {}
};

ClassDesc* GetCameraClassDesc();

}  // namespace host
