// The system's orientation frame: a 3x4 matrix whose columns are the forward, side and up axes and the
// origin, in world coordinates (world up is (0, 0, 1)). Also the angle read-out and the conversions to
// the host's transformation matrix and to a camera's own axes.
#pragma once

#include "host/sdk/values.h"
#include "plugin/common/constants.h"

namespace skelvane {

struct Frame {
  float m[3][4] = {};  // row by row
  bool operator==(const Frame&) const = default;
};
static_assert(sizeof(Frame) == 12 * sizeof(float));

enum FrameColumn { kFrameForward = 0, kFrameSide = 1, kFrameUp = 2, kFrameOrigin = 3 };

constexpr Point3 kWorldUp(0.0f, 0.0f, 1.0f);

Point3 GetFrameColumn(const Frame& frame, int column);
void SetFrameColumn(Frame& frame, int column, const Point3& value);
Frame MakeFrame(const Point3& forward, const Point3& side, const Point3& up, const Point3& origin);

// v turned about the unit axis by angle radians, right-handed.
Point3 RotateAboutAxis(const Point3& v, const Point3& axis, float angle);

// Forward along the direction, side from world up x forward turned by roll (radians) about forward,
// up = forward x side. A vertical direction gives zero side and up axes.
Frame BuildFrame(const Point3& position, const Point3& direction, float roll);

// Unit direction from yaw and pitch in degrees; pitch is clamped to [-90, 90] and from 89.9 on it is
// straight up (or down).
Point3 DirectionFromAngles(float yaw, float pitch);

// Orientation angles in radians of the frame's forward axis (yaw, pitch) and of the turn about it (roll).
float FrameYaw(const Frame& frame);
float FramePitch(const Frame& frame);
float FrameRoll(const Frame& frame);

// The host matrix of a frame with the given origin, angles in degrees.
Matrix3 FrameFromAngles(const Point3& position, float roll, float pitch, float yaw);

// Host row i is frame column i.
Matrix3 FrameToMatrix(const Frame& frame);
Frame MatrixToFrame(Matrix3 matrix, bool removeScale = false);

// A camera looks along its -Z with +Y up: X = -side, Y = up, Z = -forward. The result holds the camera
// axes X, Y, Z and the origin in columns 0 to 3.
Frame FrameToCamera(const Frame& frame);
Frame CameraToFrame(const Frame& camera);

}  // namespace skelvane
