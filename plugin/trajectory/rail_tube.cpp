/*
 * Sweeps a cross-section along a curve to make a Rail's mesh. Both builders check the curve, take
 * arc positions from the ring cache, size the mesh once, place a ring of vertices at each position
 * and join neighbouring rings with faces. Vertices lie ring after ring, so ring i starts at i
 * times the points per ring, and the face code depends on that layout. One running index fills the
 * faces, and its final value must match the count the mesh was sized for.
 */
#include "plugin/trajectory/rail_tube.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "plugin/common/constants.h"
#include "plugin/trajectory/trajectory_evaluation.h"
#include "plugin/trajectory/vector_ops.h"

namespace skelvane {

namespace {

// A curve cannot be shorter than the straight line between its ends; the one percent leaves room
// for error in the measured length. With ends 100 apart, a length of 98 fails and 99.5 passes.
constexpr float kPlausibleFraction = 0.99f;
constexpr float kMinPieces = 1.0f;
constexpr float kMaxPieces = 1024.0f;
// Goes with the factor 0.001 in SegmentArcPositions; the two must change together for the samples
// to span the curve.
constexpr int kAngleSamples = 1000;

// The frame axes of one ring: where it sits and which ways its x and y run.
struct RingPlacement {
  Point3 position;
  Point3 right;
  Point3 up;
};

// The pitch hint is left off because asking for it would flatten a segment between two forced
// pitches to its chord, and the mesh has to follow the curve itself.
RingPlacement PlaceRing(const Trajectory& trajectory, float s) {
  TrajectorySample sample = EvaluateTrajectory(trajectory, s, false, false);
  Frame frame = BuildFrame(sample.position, sample.tangent, sample.roll);
  RingPlacement ring;
  ring.position = sample.position;
  ring.right = Normalized(-GetFrameColumn(frame, kFrameSide));
  ring.up = Normalized(GetFrameColumn(frame, kFrameUp));
  return ring;
}

// Two faces per ring point between consecutive rings; the point after the last wraps to the first.
void SetSideFaces(Mesh& mesh, int rings, int perRing, int& face) {
  for (int i = 0; i + 1 < rings; ++i) {
    for (int k = 0; k < perRing; ++k) {
      const uint32_t k1 = static_cast<uint32_t>((k + 1) % perRing);
      const uint32_t here = static_cast<uint32_t>(i * perRing), next = here + static_cast<uint32_t>(perRing);
      mesh.faces[face].setVerts(here + k, next + k, next + k1);
      // Hides the diagonal shared by the two triangles, so each pair shows as one four-sided face.
      mesh.faces[face].setEdgeVisFlags(1, 1, 0);
      mesh.tvFaces[face].setTVerts(here + k, next + k, next + k1);
      ++face;
      mesh.faces[face].setVerts(here + k, next + k1, here + k1);
      mesh.faces[face].setEdgeVisFlags(0, 1, 1);
      mesh.tvFaces[face].setTVerts(here + k, next + k1, here + k1);
      ++face;
    }
  }
}

// Texture vertices and faces match the mesh's one to one, so the side faces can use the same
// indices for both.
void SizeMesh(Mesh& mesh, int vertices, int faces) {
  mesh.setNumVerts(vertices);
  mesh.setNumFaces(faces);
  mesh.setNumTVerts(vertices);
  mesh.setNumTVFaces(faces);
  for (Face& f : mesh.faces) f.setSmGroup(0);
}

}  // namespace

bool RailCurvePlausible(const Trajectory& trajectory) {
  if (trajectory.nodes.empty()) return false;
  float straight = Distance(trajectory.nodes.front().position, trajectory.nodes.back().position);
  return !(kPlausibleFraction * straight > trajectory.totalLength);
}

std::vector<float> SegmentArcPositions(const Trajectory& trajectory) {
  const float total = trajectory.totalLength;
  const float value = trajectory.segmentationValue;
  std::vector<float> positions;

  if (trajectory.segmentationType == SegmentationType::Number ||
      trajectory.segmentationType == SegmentationType::Length) {
    // Pieces are evened out: 100 units in lengths of 30 give n = 3.33, floored to 3 pieces, so 4
    // rings 33.3 apart.
    float n = trajectory.segmentationType == SegmentationType::Number ? value : total / value;
    if (!(n >= kMinPieces)) n = kMinPieces;  // also a value that is no number
    if (n > kMaxPieces) n = kMaxPieces;
    const int count = static_cast<int>(std::floor(n)) + 1;
    positions.resize(count);
    positions.front() = 0;
    for (int i = 1; i + 1 < count; ++i) positions[i] = static_cast<float>(i) / static_cast<float>(count - 1) * total;
    // Set to the total itself, so that LocateOnCurve puts the last ring exactly on the end node.
    positions.back() = total;
    return positions;
  }

  const double angle = value * kDegreesToRadians;
  const float cosAngle = static_cast<float>(std::cos(angle));
  positions.reserve(kAngleSamples + 1);
  positions.push_back(0);
  TrajectorySample reference = EvaluateTrajectory(trajectory, 0, false, false);
  Point3 tangentRef = reference.tangent;
  float rollRef = reference.roll;
  for (int k = 1; k < kAngleSamples; ++k) {
    const float s = static_cast<float>(k) * total * 0.001f;
    TrajectorySample sample = EvaluateTrajectory(trajectory, s, false, false);
    float delta = sample.roll - rollRef;
    if (delta > kPiFloat)
      delta -= kTwoPiFloat;
    else if (delta < -kPiFloat)
      delta += kTwoPiFloat;
    // Measured from the last ring kept, not the previous sample, so slow turns add up. At 1 degree
    // on an even 90 degree bend each sample turns 0.09, and every twelfth one (1.08) gets a ring.
    if (DotProd(sample.tangent, tangentRef) <= cosAngle || std::fabs(delta) >= angle) {
      positions.push_back(s);
      tangentRef = sample.tangent;
      rollRef = sample.roll;
    }
  }
  positions.push_back(total);
  return positions;
}

const std::vector<float>& RingPositionCache::For(const Trajectory& trajectory) {
  // Compares the whole trajectory, so a change in any field samples the curve again, even one that
  // does not move the rings.
  if (!filled_ || !(curve_ == trajectory)) {
    positions_ = SegmentArcPositions(trajectory);
    curve_ = trajectory;
    filled_ = true;
  }
  return positions_;
}

std::vector<Point2> TubeRing(int sides, float radius) {
  std::vector<Point2> ring;
  if (sides < 1) return ring;
  ring.resize(static_cast<size_t>(sides) + 1);
  for (int k = 0; k < sides; ++k) {
    // The half step past the top levels the closing side: 4 sides give 135, 225, 315 and 45
    // degrees, with the top side between 45 and 135.
    const double phi = std::numbers::pi / 2 + std::numbers::pi / sides + k * 2 * std::numbers::pi / sides;
    ring[k] = {static_cast<float>(radius * std::cos(phi)), static_cast<float>(radius * std::sin(phi))};
  }
  // A separate point in the same place lets the texture reach 1 here while the first point keeps
  // 0.
  ring[sides] = ring[0];
  return ring;
}

bool BuildRailTube(Mesh& mesh, const Trajectory& trajectory) {
  RingPositionCache rings;
  return BuildRailTube(mesh, trajectory, rings);
}

bool BuildRailTube(Mesh& mesh, const Trajectory& trajectory, RingPositionCache& cache) {
  if (!RailCurvePlausible(trajectory) || trajectory.sides < 1) return false;
  const std::vector<float>& positions = cache.For(trajectory);

  // Counted before the ring is made: a stored side count is not range checked.
  const int64_t rings = static_cast<int64_t>(positions.size());
  // The repeated point counts too: 8 sides on 10 rings with both caps take 10 * 9 + 2 = 92
  // vertices and 2 * 9 * 9 + 2 * 9 = 180 faces.
  const int64_t perRing = static_cast<int64_t>(trajectory.sides) + 1;
  const int caps = (trajectory.fromCap ? 1 : 0) + (trajectory.toCap ? 1 : 0);
  const int64_t vertices = rings * perRing + caps;
  const int64_t faces = 2 * (rings - 1) * perRing + perRing * caps;
  if (vertices > kMaxTubeVertices || faces > kMaxTubeFaces) return false;
  const std::vector<Point2> ring = TubeRing(trajectory.sides, trajectory.radius);
  SizeMesh(mesh, static_cast<int>(vertices), static_cast<int>(faces));

  const int m = static_cast<int>(perRing), n = static_cast<int>(rings);
  // One texture repeat along the curve is as long as the circumference, 31.4 units at radius 5.
  const float textureSpan = 2 * std::numbers::pi_v<float> * trajectory.radius;
  for (int i = 0; i < n; ++i) {
    RingPlacement place = PlaceRing(trajectory, positions[i]);
    for (int k = 0; k < m; ++k) {
      mesh.setVert(i * m + k, place.position + place.right * ring[k].x + place.up * ring[k].y);
      mesh.setTVert(i * m + k, {static_cast<float>(k) / static_cast<float>(m - 1), positions[i] / textureSpan, 0});
    }
  }

  int cap = n * m;
  // Stays -1 for a cap that is off, which keeps its face loop below from running.
  int startCap = -1, endCap = -1;
  if (trajectory.fromCap) {
    startCap = cap;
    mesh.setVert(cap, trajectory.nodes.front().position);
    mesh.setTVert(cap++, {0, 0, 0});
  }
  if (trajectory.toCap) {
    endCap = cap;
    mesh.setVert(cap, trajectory.nodes.back().position);
    mesh.setTVert(cap, {0, 0, 0});
  }

  int face = 0;
  SetSideFaces(mesh, n, m, face);
  const uint32_t last = static_cast<uint32_t>((n - 1) * m);
  for (int k = 0; k < m && startCap >= 0; ++k, ++face) {
    const uint32_t k1 = static_cast<uint32_t>((k + 1) % m);
    mesh.faces[face].setVerts(startCap, k, k1);
    mesh.faces[face].setEdgeVisFlags(0, 1, 0);
    mesh.tvFaces[face].setTVerts(startCap, k, k1);
  }
  for (int k = 0; k < m && endCap >= 0; ++k, ++face) {
    const uint32_t k1 = static_cast<uint32_t>((k + 1) % m);
    // The ring points run in the reverse order of the start cap, so this cap faces the opposite
    // way.
    mesh.faces[face].setVerts(endCap, last + k1, last + k);
    mesh.faces[face].setEdgeVisFlags(0, 1, 0);
    mesh.tvFaces[face].setTVerts(n * m, k, k1);
  }
  return true;
}

bool BuildRailProfileMesh(Mesh& mesh, const Trajectory& trajectory, const RailShape& shape, float shapeOffset) {
  RingPositionCache rings;
  return BuildRailProfileMesh(mesh, trajectory, shape, shapeOffset, rings);
}

bool BuildRailProfileMesh(Mesh& mesh, const Trajectory& trajectory, const RailShape& shape, float shapeOffset,
                          RingPositionCache& cache) {
  const int b = shape.pointCount;
  if (b < 1 || b > kRailShapeMaxPoints || !RailCurvePlausible(trajectory)) return false;
  const std::vector<float>& positions = cache.For(trajectory);
  const int n = static_cast<int>(positions.size());
  // No repeated point here: the wrap in SetSideFaces closes the outline from the last shape point
  // to the first.
  SizeMesh(mesh, b * n, 2 * b * (n - 1));

  const float radius = trajectory.radius;
  for (int i = 0; i < n; ++i) {
    RingPlacement place = PlaceRing(trajectory, positions[i]);
    // The offset is not scaled by the radius, but the shape points are: with offset 2 and radius
    // 5, the point (1, 0.5) lands 5 to the right and 2 + 2.5 = 4.5 up.
    const Point3 centre = place.position + place.up * shapeOffset;
    for (int k = 0; k < b; ++k) {
      const RailShapePoint& p = shape.points[k];
      mesh.setVert(i * b + k, centre + (place.right * p.x + place.up * p.y) * radius);
      mesh.setTVert(i * b + k, {p.u, positions[i] / (radius * shape.textureLength), 0});
    }
  }
  int face = 0;
  SetSideFaces(mesh, n, b, face);
  return true;
}

}  // namespace skelvane
