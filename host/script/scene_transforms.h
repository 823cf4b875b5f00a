// Node transforms that host-script lines are written in.
#pragma once

#include "host/sdk/values.h"

namespace host::app {

// Position and angles in degrees: the local x axis points along (cos yaw cos pitch, sin yaw cos pitch,
// sin pitch), turned by roll about itself: the rule by which the plug-in reads a Gate's angles, so that a
// Gate placed by a script reads back with the angles it was given.
Matrix3 TransformFromAngles(const Point3& position, float yaw, float pitch, float roll);

// A camera at the eye looking at the target: its local -Z towards the target, +Y up as near to the
// world's up as the view allows. False when eye and target are the same point.
bool CameraLookingAt(const Point3& eye, const Point3& target, Matrix3* transform);

}  // namespace host::app
