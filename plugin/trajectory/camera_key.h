// Writing one camera key into the host scene.
#pragma once

#include "host/sdk/node.h"
#include "plugin/trajectory/rail_motion.h"

namespace skelvane {

// Sets the camera node's transform at frameIndex x GetTicksPerFrame() to the key's pose. With the host's
// animate mode on (the caller's business) this makes or replaces the key at that time.
void WriteCameraKey(SceneNode* cameraNode, int frameIndex, const MotionSample& sample, bool backward, float above,
                    float setbackDistance);

}  // namespace skelvane
