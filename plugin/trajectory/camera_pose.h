// The pose of one camera key: the eye raised above the curve and set back along the view, looking along
// (or against) the curve, pulled toward a forced pitch, banked by the curve's roll; and that pose written as
// a key of a camera node.
#pragma once

#include "host/sdk/node.h"
#include "host/sdk/values.h"
#include "plugin/trajectory/rail_motion.h"

namespace skelvane {

// The distance from the eye to the point above the rail that it looks at, so that the rail point itself
// sits at the lower edge of the picture's vertical field; shared by all cameras of one run.
float ComputeSetbackDistance(float above, float fieldOfView, int bitmapWidth, int bitmapHeight);

// v turned to the elevation atan(cos angle): level at 90 degrees, up below it, down above it. Angles
// below 5 degrees leave v alone.
Point3 ForcedPitchDirection(Point3 v, float angle);

// The view direction of a key: along the tangent (against it for a backward key), blended toward the
// forced pitch of the hint.
Point3 KeyViewDirection(const MotionSample& sample, bool backward);

// The camera's host matrix for the sample.
Matrix3 CameraKeyPose(const MotionSample& sample, bool backward, float above, float setbackDistance);

// Sets the camera node's transform at frameIndex x GetTicksPerFrame() to the key's pose. With the host's
// animate mode on (the caller's business) this makes or replaces the key at that time.
void WriteCameraKey(SceneNode* cameraNode, int frameIndex, const MotionSample& sample, bool backward, float above,
                    float setbackDistance);

}  // namespace skelvane
