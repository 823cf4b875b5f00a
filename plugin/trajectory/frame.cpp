/*
 * Builds orientation frames from a direction and roll or from three angles, and converts them to
 * and from host matrices and camera axes. The builders settle the forward axis first, turn a level
 * side axis about it by the roll, and take up as forward x side. MakeFrame then stores the axes as
 * columns, and FrameToMatrix hands those columns over as rows.
 */
#include "plugin/trajectory/frame.h"

#include <algorithm>
#include <cmath>

#include "plugin/scene/orientation_angles.h"
#include "plugin/trajectory/vector_ops.h"

namespace skelvane {

namespace {

struct FrameAngles {
  double yaw = 0, pitch = 0, roll = 0;
};

// The frame's forward, side and up axes are the local x, y and z axes of the read-out.
FrameAngles AnglesOfFrame(const Frame& frame) {
  FrameAngles angles;
  OrientationAngles(FrameToMatrix(frame), &angles.yaw, &angles.pitch, &angles.roll);
  return angles;
}

}  // namespace

Point3 GetFrameColumn(const Frame& frame, int column) {
  return {frame.m[0][column], frame.m[1][column], frame.m[2][column]};
}

void SetFrameColumn(Frame& frame, int column, const Point3& value) {
  frame.m[0][column] = value.x;
  frame.m[1][column] = value.y;
  frame.m[2][column] = value.z;
}

Frame MakeFrame(const Point3& forward, const Point3& side, const Point3& up, const Point3& origin) {
  Frame frame;
  SetFrameColumn(frame, kFrameForward, forward);
  SetFrameColumn(frame, kFrameSide, side);
  SetFrameColumn(frame, kFrameUp, up);
  SetFrameColumn(frame, kFrameOrigin, origin);
  return frame;
}

Point3 RotateAboutAxis(const Point3& v, const Point3& axis, float angle) {
  float c = static_cast<float>(std::cos(double(angle)));
  float s = static_cast<float>(std::sin(double(angle)));
  // Rodrigues' formula: it holds only for an axis of length 1, so callers normalize the axis
  // first.
  return v * c + axis * ((1 - c) * DotProd(axis, v)) + CrossProd(axis, v) * s;
}

Frame BuildFrame(const Point3& position, const Point3& direction, float roll) {
  Point3 forward = Normalized(direction);
  // For direction (1, 0, 0) side0 is (0, 1, 0) and up comes out as (0, 0, 1). A roll of a quarter
  // turn moves side to (0, 0, 1) and up to (0, -1, 0).
  Point3 side0 = CrossProd(kWorldUp, forward);
  Point3 side = Normalized(RotateAboutAxis(side0, forward, roll));
  Point3 up = Normalized(CrossProd(forward, side));
  return MakeFrame(forward, side, up, position);
}

Point3 DirectionFromAngles(float yaw, float pitch) {
  pitch = std::clamp(pitch, -90.0f, 90.0f);
  // The tangent below grows without bound toward 90 degrees, so steep pitches return the exact
  // vertical and drop the yaw.
  if (std::fabs(pitch) >= 89.9) return pitch > 0 ? Point3(0, 0, 1) : Point3(0, 0, -1);
  double yawRadians = yaw * kDegreesToRadians;
  double pitchRadians = pitch * kDegreesToRadians;
  // The horizontal part has length 1, so the tangent of the pitch is the matching height: yaw 0
  // and pitch 45 give (1, 0, 1) before normalizing.
  Point3 v(static_cast<float>(std::cos(yawRadians)), static_cast<float>(std::sin(yawRadians)),
           static_cast<float>(std::tan(pitchRadians)));
  Normalize(v);
  return v;
}

float FrameYaw(const Frame& frame) { return static_cast<float>(AnglesOfFrame(frame).yaw); }
float FramePitch(const Frame& frame) { return static_cast<float>(AnglesOfFrame(frame).pitch); }
float FrameRoll(const Frame& frame) { return static_cast<float>(AnglesOfFrame(frame).roll); }

Matrix3 FrameFromAngles(const Point3& position, float roll, float pitch, float yaw) {
  double r = roll * kDegreesToRadians;
  double p = pitch * kDegreesToRadians;
  double y = yaw * kDegreesToRadians;
  Point3 direction(static_cast<float>(std::cos(y) * std::cos(p)), static_cast<float>(std::sin(y) * std::cos(p)),
                   static_cast<float>(std::sin(p)));
  Normalize(direction);
  // The level side axis comes from the yaw alone, not from the direction. At a pitch of 90 degrees
  // it therefore still has length 1, where world up x direction would vanish.
  Point3 side0 = CrossProd(kWorldUp, Point3(static_cast<float>(std::cos(y)), static_cast<float>(std::sin(y)), 0));
  Point3 side = Normalized(RotateAboutAxis(side0, direction, static_cast<float>(r)));
  Point3 up = Normalized(CrossProd(direction, side));
  return FrameToMatrix(MakeFrame(direction, side, up, position));
}

Matrix3 FrameToMatrix(const Frame& frame) {
  return Matrix3(GetFrameColumn(frame, 0), GetFrameColumn(frame, 1), GetFrameColumn(frame, 2),
                 GetFrameColumn(frame, 3));
}

Frame MatrixToFrame(Matrix3 matrix, bool removeScale) {
  // The matrix is a by-value parameter, so removing the scale leaves the caller's matrix as it
  // was.
  if (removeScale) matrix.NoScale();
  return MakeFrame(matrix.GetRow(0), matrix.GetRow(1), matrix.GetRow(2), matrix.GetRow(3));
}

Frame FrameToCamera(const Frame& frame) {
  // Negating two axes, not one, keeps the axes right-handed: -side x up is -forward.
  return MakeFrame(-GetFrameColumn(frame, kFrameSide), GetFrameColumn(frame, kFrameUp),
                   -GetFrameColumn(frame, kFrameForward), GetFrameColumn(frame, kFrameOrigin));
}

Frame CameraToFrame(const Frame& camera) {
  // forward = -Z, side = -X, up = Y
  return MakeFrame(-GetFrameColumn(camera, 2), -GetFrameColumn(camera, 0), GetFrameColumn(camera, 1),
                   GetFrameColumn(camera, kFrameOrigin));
}

}  // namespace skelvane
