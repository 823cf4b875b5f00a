// Gates and Passes as snapshots, and curves made from them, for trajectory tests and benchmarks.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "plugin/scene/network_model.h"
#include "plugin/trajectory/rail_trajectory.h"

namespace skelvane {

struct GatePassValues {
  float x = 0, y = 0, z = 0;
  float yaw = 0, pitch = 0, roll = 0;  // degrees
  float speed = 36;
  float tensionBackward = 0, tensionForward = 0;
  float forcedPitch = 0;
};

inline GatePassSnapshot MakeSnapshot(const GatePassValues& values, const char* name = "Gate00") {
  GatePassSnapshot s;
  std::strncpy(s.name, name, sizeof s.name - 1);
  s.x = values.x;
  s.y = values.y;
  s.z = values.z;
  s.yaw = values.yaw;
  s.pitch = values.pitch;
  s.roll = values.roll;
  s.speed = values.speed;
  s.tensionBackward = values.tensionBackward;
  s.tensionForward = values.tensionForward;
  s.forcedPitch = values.forcedPitch;
  return s;
}

// A curve through the given points, in order; the first and last are the gates.
inline std::unique_ptr<Trajectory> MakeCurve(const std::vector<GatePassValues>& points,
                                             const RailCurveParams& params = RailCurveParams(),
                                             float fallbackSpeed = 100.0f) {
  std::vector<GatePassSnapshot> passes;
  for (size_t i = 1; i + 1 < points.size(); ++i) passes.push_back(MakeSnapshot(points[i], "Pass"));
  return BuildRailTrajectoryFromSnapshots(MakeSnapshot(points.front()), MakeSnapshot(points.back(), "Gate01"), passes,
                                          params, fallbackSpeed);
}

// Along +x from the origin, of the given length, every speed the same.
inline std::unique_ptr<Trajectory> MakeStraightRail(float length, float speed) {
  GatePassValues start;
  start.speed = speed;
  GatePassValues end = start;
  end.x = length;
  return MakeCurve({start, end});
}

}  // namespace skelvane
