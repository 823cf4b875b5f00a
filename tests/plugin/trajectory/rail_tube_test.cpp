// The Rail's display mesh: ring positions along the curve, the tube with its caps and limits, the swept
// custom shape.
#include "plugin/trajectory/rail_tube.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "tests/support/trajectory_fixtures.h"

namespace skelvane {

namespace {

std::unique_ptr<Trajectory> Straight(float length, SegmentationType type, float value, int sides = 6) {
  std::unique_ptr<Trajectory> t = MakeStraightRail(length, 36);
  t->segmentationType = type;
  t->segmentationValue = value;
  t->sides = sides;
  t->radius = 10;
  return t;
}

struct ArcCase {
  SegmentationType type;
  float value;
  std::vector<float> expected;  // empty: only the count is checked
  size_t count;
};

TEST(SegmentArcPositions, FollowTheSegmentation) {
  const ArcCase cases[] = {
      {SegmentationType::Number, 3, {0, 30, 60, 90}, 4},
      {SegmentationType::Length, 40, {0, 45, 90}, 3},  // 2.25 pieces make 2
      {SegmentationType::Number, 2000, {}, 1025},      // at most 1024 pieces
      {SegmentationType::Length, 500, {0, 90}, 2},     // longer than the curve: one piece
      {SegmentationType::Number, 0.5f, {0, 90}, 2},    // at least one piece
      {SegmentationType::Angle, 10, {0, 90}, 2},       // straight and without roll: no ring between
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " " << c.value);
    std::unique_ptr<Trajectory> t = Straight(90, c.type, c.value);
    std::vector<float> s = SegmentArcPositions(*t);
    ASSERT_EQ(s.size(), c.count);
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_EQ(s.back(), t->totalLength);  // the curve's own length, exactly
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(s[i], c.expected[i], 1e-3f);
  }
}

TEST(SegmentArcPositions, AngleAddsARingWhereTheCurveHasTurned) {
  // A quarter turn: with 10 degrees per ring there are rings between, about nine of them.
  GatePassValues start, end;
  end.x = 100;
  end.y = 100;
  end.yaw = 90;
  std::unique_ptr<Trajectory> t = MakeCurve({start, end});
  t->segmentationType = SegmentationType::Angle;
  t->segmentationValue = 10;
  std::vector<float> s = SegmentArcPositions(*t);
  EXPECT_GE(s.size(), 9u);
  EXPECT_LE(s.size(), 12u);
  for (size_t i = 1; i < s.size(); ++i) EXPECT_GT(s[i], s[i - 1]);

  // An angle of 0 takes every one of the thousand samples.
  t->segmentationValue = 0;
  EXPECT_EQ(SegmentArcPositions(*t).size(), 1001u);
}

TEST(RingPositionCache, FollowsEveryChangeOfTheCurve) {
  GatePassValues start, end;
  end.x = 100;
  end.y = 100;
  end.yaw = 90;
  std::unique_ptr<Trajectory> t = MakeCurve({start, end});
  t->segmentationType = SegmentationType::Angle;
  t->segmentationValue = 10;
  RingPositionCache rings;
  EXPECT_EQ(rings.For(*t), SegmentArcPositions(*t));
  t->segmentationValue = 5;  // a setting of the curve
  EXPECT_EQ(rings.For(*t), SegmentArcPositions(*t));
  t->nodes.back().roll += 1;  // a node
  EXPECT_EQ(rings.For(*t), SegmentArcPositions(*t));
  const std::vector<float> before = rings.For(*t);
  EXPECT_EQ(rings.For(*t), before);
}

TEST(TubeRing, PutsAFlatSideOnTopAndRepeatsTheFirstPoint) {
  std::vector<Point2> ring = TubeRing(4, 10);
  ASSERT_EQ(ring.size(), 5u);
  const float c = 10 * std::cos(std::numbers::pi_v<float> / 4);
  EXPECT_NEAR(ring[0].x, -c, 1e-4f);  // half a side past straight up
  EXPECT_NEAR(ring[0].y, c, 1e-4f);
  EXPECT_NEAR(ring[3].x, c, 1e-4f);
  EXPECT_NEAR(ring[3].y, c, 1e-4f);
  EXPECT_EQ(ring[4].x, ring[0].x);
  EXPECT_EQ(ring[4].y, ring[0].y);
}

TEST(BuildRailTube, CountsRingsSidesAndCaps) {
  std::unique_ptr<Trajectory> t = Straight(100, SegmentationType::Number, 10, 6);
  t->fromCap = t->toCap = true;
  Mesh mesh;
  ASSERT_TRUE(BuildRailTube(mesh, *t));
  EXPECT_EQ(mesh.getNumVerts(), 79);   // 7 x 11 + 2
  EXPECT_EQ(mesh.getNumFaces(), 154);  // 2 x 10 x 7 + 14
  EXPECT_EQ(mesh.getNumTVerts(), 79);
  EXPECT_EQ(mesh.getNumTVFaces(), 154);

  t->fromCap = false;
  ASSERT_TRUE(BuildRailTube(mesh, *t));
  EXPECT_EQ(mesh.getNumVerts(), 78);
  EXPECT_EQ(mesh.getNumFaces(), 147);
  // The only cap is the end's, at the last node.
  EXPECT_EQ(mesh.getVert(77), Point3(100, 0, 0));
}

TEST(BuildRailTube, PlacesRingsAroundTheCurveWithTheirTextureAndFaces) {
  std::unique_ptr<Trajectory> t = Straight(100, SegmentationType::Number, 4, 4);
  t->fromCap = t->toCap = true;
  Mesh mesh;
  ASSERT_TRUE(BuildRailTube(mesh, *t));
  const int m = 5;
  // Along +x the ring's right is -y (the frame's side is +y) and its up is +z.
  const float c = 10 * std::cos(std::numbers::pi_v<float> / 4);
  for (int i = 0; i < 5; ++i) {
    Point3 v = mesh.getVert(i * m);
    EXPECT_NEAR(v.x, 25.0f * i, 1e-3f);
    EXPECT_NEAR(v.y, c, 1e-3f);
    EXPECT_NEAR(v.z, c, 1e-3f);
    EXPECT_NEAR(mesh.tVerts[i * m + 2].x, 0.5f, 1e-6f);
    EXPECT_NEAR(mesh.tVerts[i * m].y, 25.0f * i / (2 * std::numbers::pi_v<float> * 10), 1e-5f);
  }
  EXPECT_EQ(mesh.getVert(25), Point3(0, 0, 0));    // start cap
  EXPECT_EQ(mesh.getVert(26), Point3(100, 0, 0));  // end cap

  // The first pair of side faces, a start cap face and an end cap face.
  const Face& a = mesh.faces[0];
  EXPECT_EQ((std::vector<uint32_t>{a.v[0], a.v[1], a.v[2]}), (std::vector<uint32_t>{0, 5, 6}));
  EXPECT_EQ((std::vector<int>{a.edgeVis[0], a.edgeVis[1], a.edgeVis[2]}), (std::vector<int>{1, 1, 0}));
  const Face& b = mesh.faces[1];
  EXPECT_EQ((std::vector<uint32_t>{b.v[0], b.v[1], b.v[2]}), (std::vector<uint32_t>{0, 6, 1}));
  EXPECT_EQ((std::vector<int>{b.edgeVis[0], b.edgeVis[1], b.edgeVis[2]}), (std::vector<int>{0, 1, 1}));
  const int sideFaces = 2 * 4 * m;
  const Face& startCap = mesh.faces[sideFaces + m - 1];  // wraps from the last ring point to the first
  EXPECT_EQ((std::vector<uint32_t>{startCap.v[0], startCap.v[1], startCap.v[2]}), (std::vector<uint32_t>{25, 4, 0}));
  const Face& endCap = mesh.faces[sideFaces + m];
  EXPECT_EQ((std::vector<uint32_t>{endCap.v[0], endCap.v[1], endCap.v[2]}), (std::vector<uint32_t>{26, 21, 20}));
  EXPECT_EQ((std::vector<int>{endCap.edgeVis[0], endCap.edgeVis[1], endCap.edgeVis[2]}), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(mesh.tvFaces[sideFaces + m].t[0], 25u);  // the end cap's texture faces use the first ring's
  for (const TVFace& f : mesh.tvFaces)
    for (uint32_t i : f.t) EXPECT_LT(i, static_cast<uint32_t>(mesh.getNumTVerts()));
  for (const Face& f : mesh.faces) EXPECT_EQ(f.smGroup, 0u);
}

TEST(BuildRailTube, BuildsUpToTheLimitsAndRefusesPastThem) {
  Mesh mesh;
  ASSERT_TRUE(BuildRailTube(mesh, *Straight(100, SegmentationType::Number, 1024, 16)));
  EXPECT_EQ(mesh.getNumVerts(), 17 * 1025);

  // 41 points a ring over 1024 pieces make 83968 faces: refused, the mesh left as it was.
  Mesh kept;
  ASSERT_TRUE(BuildRailTube(kept, *Straight(100, SegmentationType::Number, 3, 6)));
  const int before = kept.getNumVerts();
  EXPECT_FALSE(BuildRailTube(kept, *Straight(100, SegmentationType::Number, 1024, 40)));
  EXPECT_EQ(kept.getNumVerts(), before);
  EXPECT_FALSE(BuildRailTube(kept, *Straight(100, SegmentationType::Number, 3, 0)));
  // A side count far past the limit (a stored parameter is not range checked) is refused as well.
  EXPECT_FALSE(BuildRailTube(kept, *Straight(100, SegmentationType::Number, 3, std::numeric_limits<int>::max())));
  EXPECT_EQ(kept.getNumVerts(), before);
}

TEST(RailMeshBuilders, RefuseACurveShorterThanItsEnds) {
  std::unique_ptr<Trajectory> t = Straight(100, SegmentationType::Number, 3);
  EXPECT_TRUE(RailCurvePlausible(*t));
  t->totalLength = 98.9f;  // below 0.99 x 100
  EXPECT_FALSE(RailCurvePlausible(*t));
  RailShape shape;
  std::strcpy(shape.name, "Flat");
  shape.pointCount = 2;
  shape.textureLength = 1;
  Mesh mesh;
  EXPECT_FALSE(BuildRailTube(mesh, *t));
  EXPECT_FALSE(BuildRailProfileMesh(mesh, *t, shape, 0));
  t->totalLength = 99.1f;
  EXPECT_TRUE(BuildRailTube(mesh, *t));
}

TEST(BuildRailProfileMesh, SweepsTheShapeWithoutCapsOrLimit) {
  RailShape shape;
  std::strcpy(shape.name, "Wide");
  shape.pointCount = kRailShapeMaxPoints;
  for (int k = 0; k < kRailShapeMaxPoints; ++k) shape.points[k] = {static_cast<float>(k), 0.5f, k / 64.0f};
  shape.textureLength = 2;
  std::unique_ptr<Trajectory> t = Straight(100, SegmentationType::Angle, 0);
  t->fromCap = t->toCap = true;
  Mesh mesh;
  ASSERT_TRUE(BuildRailProfileMesh(mesh, *t, shape, 3));
  EXPECT_EQ(mesh.getNumVerts(), 65 * 1001);
  EXPECT_EQ(mesh.getNumFaces(), 2 * 65 * 1000);
  // Point k of ring 0: offset 3 up, then radius 10 times (x right, y up); right is -y along +x.
  Point3 v = mesh.getVert(2);
  EXPECT_NEAR(v.x, 0, 1e-4f);
  EXPECT_NEAR(v.y, -20, 1e-4f);
  EXPECT_NEAR(v.z, 8, 1e-4f);
  EXPECT_NEAR(mesh.tVerts[65 * 1000 + 64].x, 1.0f, 1e-6f);
  EXPECT_NEAR(mesh.tVerts[65 * 1000].y, 100.0f / (10 * 2), 1e-4f);

  shape.pointCount = kRailShapeMaxPoints + 1;  // more than the block holds
  EXPECT_FALSE(BuildRailProfileMesh(mesh, *t, shape, 0));
  shape.pointCount = 0;
  EXPECT_FALSE(BuildRailProfileMesh(mesh, *t, shape, 0));
}

}  // namespace

}  // namespace skelvane
