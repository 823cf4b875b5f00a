// The display mesh of a Rail: a tube (or a custom cross-section) swept along its curve, with as many
// rings as its segmentation asks for.
#pragma once

#include <vector>

#include "host/sdk/mesh.h"
#include "plugin/settings/settings.h"
#include "plugin/trajectory/trajectory.h"

namespace skelvane {

constexpr int kMaxTubeVertices = 65000;
constexpr int kMaxTubeFaces = 65000;

// False when the curve is shorter than 0.99 times the straight distance between its end nodes.
bool RailCurvePlausible(const Trajectory& trajectory);

// The arc positions of the rings, from 0 to the total length: a number of pieces, pieces of a length, or
// a new ring whenever the direction or the roll has turned by an angle since the last one.
std::vector<float> SegmentArcPositions(const Trajectory& trajectory);

// The ring positions of the last curve asked for. A Rail is recomputed on every check and redraw but
// seldom changes, and sampling the curve for its turns is most of the cost of its mesh.
class RingPositionCache {
 public:
  const std::vector<float>& For(const Trajectory& trajectory);

 private:
  bool filled_ = false;
  Trajectory curve_;
  std::vector<float> positions_;
};

// The tube's cross-section: sides + 1 points, the last repeating the first, a flat side on top.
std::vector<Point2> TubeRing(int sides, float radius);

// Fills the mesh with the tube and its caps; false (the mesh left as it was sized) for an implausible
// curve, a tube past 65000 vertices or faces, or fewer than one side. The ring positions come from the
// cache when one is given.
bool BuildRailTube(Mesh& mesh, const Trajectory& trajectory);
bool BuildRailTube(Mesh& mesh, const Trajectory& trajectory, RingPositionCache& cache);
// Fills the mesh with the shape swept along the curve, without caps or size limit; false for an
// implausible curve or a shape without points or with more than it can hold.
bool BuildRailProfileMesh(Mesh& mesh, const Trajectory& trajectory, const RailShape& shape, float shapeOffset);
bool BuildRailProfileMesh(Mesh& mesh, const Trajectory& trajectory, const RailShape& shape, float shapeOffset,
                          RingPositionCache& cache);

}  // namespace skelvane
