/*
 * Turns a motion sample into a camera matrix. KeyViewDirection picks the view, CameraKeyPose
 * places the eye from it and hands both to the frame functions. The setback distance is an input,
 * computed beforehand by ComputeSetbackDistance.
 */
#include "plugin/trajectory/camera_pose.h"

#include <cassert>
#include <cmath>
#include <numbers>

#include "host/sdk/interface.h"
#include "plugin/trajectory/frame.h"
#include "plugin/trajectory/vector_ops.h"

namespace skelvane {

float ComputeSetbackDistance(float above, float fieldOfView, int bitmapWidth, int bitmapHeight) {
  // With above 10, a field of 90 degrees and a 640 x 480 picture, the tangent is 1, the divisor
  // 0.75 and the distance about 13.33.
  double distance = above / (std::tan(fieldOfView * 0.008726646259971648) / bitmapWidth * bitmapHeight);
  float setback = static_cast<float>(distance);
  if (setback < 0) setback = -setback;
  if (setback < 0.001f) setback = 1.0f;
  return setback;
}

Point3 ForcedPitchDirection(Point3 v, float angle) {
  if (angle < kMinForcedPitch) return v;
  v.z = 0;
  Normalize(v);
  // The flattened v has length 1, so z is the slope: 60 degrees gives 0.5, an elevation of about
  // 26.6 degrees.
  v.z = static_cast<float>(std::cos(angle * std::numbers::pi * 0.005555555555555556));
  Normalize(v);
  return v;
}

Point3 KeyViewDirection(const MotionSample& sample, bool backward) {
  Point3 v = backward ? -sample.tangent : sample.tangent;
  const PitchHint& hint = sample.pitchHint;
  if (hint.angle > 1.0f) {
    Point3 forced = ForcedPitchDirection(v, hint.angle);
    v = Normalized(Combine(hint.weight, forced, 1 - hint.weight, v));
  }
  return v;
}

Matrix3 CameraKeyPose(const MotionSample& sample, bool backward, float above, float setbackDistance) {
  Point3 v = KeyViewDirection(sample, backward);
  // Backing off along v keeps the raised point straight ahead of the eye, whatever pitch was
  // forced.
  Point3 eye = AddScaled(AddScaled(sample.position, above, sample.up), -setbackDistance, v);
  // Banked the other way about the reversed view, the backward camera keeps the forward camera's up.
  float roll = backward ? -sample.roll : sample.roll;
  return FrameToMatrix(FrameToCamera(BuildFrame(eye, v, roll)));
}

void WriteCameraKey(SceneNode* cameraNode, int frameIndex, const MotionSample& sample, bool backward, float above,
                    float setbackDistance) {
  assert(cameraNode != nullptr);
  const TimeValue time = frameIndex * GetTicksPerFrame();
  cameraNode->SetNodeTM(time, CameraKeyPose(sample, backward, above, setbackDistance));
}

}  // namespace skelvane
