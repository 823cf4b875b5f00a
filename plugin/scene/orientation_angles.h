// Yaw, pitch and roll of a transform, in radians: where its local x axis points (heading and elevation)
// and how it is turned about that axis. Gates, Passes and camera frames are all read this way.
#pragma once

#include "host/sdk/values.h"

namespace skelvane {

void OrientationAngles(const Matrix3& tm, double* yaw, double* pitch, double* roll);

}  // namespace skelvane
