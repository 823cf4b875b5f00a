/*
 * Poses a camera node for one movie frame: the frame index becomes a host time in ticks, and
 * CameraKeyPose supplies the matrix set there.
 */
#include "plugin/trajectory/camera_key.h"

#include <cassert>

#include "host/sdk/interface.h"
#include "plugin/trajectory/camera_pose.h"

namespace skelvane {

void WriteCameraKey(SceneNode* cameraNode, int frameIndex, const MotionSample& sample, bool backward, float above,
                    float setbackDistance) {
  assert(cameraNode != nullptr);
  const TimeValue time = frameIndex * GetTicksPerFrame();
  cameraNode->SetNodeTM(time, CameraKeyPose(sample, backward, above, setbackDistance));
}

}  // namespace skelvane
