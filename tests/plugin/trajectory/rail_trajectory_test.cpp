/*
 * Checks how gates and passes become the curve of a rail. Each snapshot turns into a node; the
 * curve then gets tangents from direction, tension and chord length, cubic coefficients and arc
 * lengths for its segments, and speeds for nodes that have none. A segment's values are stored in
 * the node it starts from. Many tests put the gates on the X axis, so an expected tangent is
 * simply tension times chord. The last test covers the choice of passes from a rail's link slots.
 */
#include "plugin/trajectory/rail_trajectory.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plugin/trajectory/vector_ops.h"
#include "tests/support/expect_near.h"
#include "tests/support/trajectory_fixtures.h"

namespace skelvane {

namespace {

using testing_support::ExpectNear;

TEST(Trajectory, NewRecordHoldsItsDefaults) {
  Trajectory t;
  // Before a curve is built the record is empty but usable: no nodes, no length, and no end
  // reversed or capped.
  EXPECT_EQ(t.nodeCount, 0);
  EXPECT_EQ(t.radius, 5.0f);
  EXPECT_EQ(t.sides, 8);
  EXPECT_EQ(t.segmentationType, SegmentationType::Angle);
  EXPECT_EQ(t.segmentationValue, 1.0f);
  EXPECT_TRUE(t.forwardCamera);
  EXPECT_TRUE(t.backwardCamera);
  EXPECT_FALSE(t.forcedRoll.on);
  EXPECT_EQ(t.forcedRoll.start, 0.0f);
  EXPECT_EQ(t.forcedRoll.peakAngle, 0.0f);
  EXPECT_EQ(t.totalLength, 0.0f);
  EXPECT_FALSE(t.gravitationExcluded || t.startReversed || t.endReversed || t.fromCap || t.toCap);
}

TEST(NodeFromSnapshot, ConvertsAnglesAndFallsBackToTheDefaultSpeed) {
  GatePassValues values{.x = 1, .y = 2, .z = 3, .yaw = 90, .pitch = 0, .roll = 30, .speed = 0};
  // Speed 0 counts as not set, so the fallback 100 is taken. Yaw 90 points along +Y, and a roll of
  // 30 degrees becomes pi / 6 = 0.5236 radians.
  TrajectoryNode node = NodeFromSnapshot(MakeSnapshot(values), 100);
  EXPECT_EQ(node.speed, 100.0f);
  EXPECT_NEAR(node.roll, 0.5235988f, 1e-6);
  ExpectNear(node.direction, {0, 1, 0});
  ExpectNear(node.position, {1, 2, 3});
  values.speed = 55;
  EXPECT_EQ(NodeFromSnapshot(MakeSnapshot(values), 100).speed, 55.0f);
  // 1e-12f is a little below 1e-12 and so still no speed.
  values.speed = 1e-12f;
  EXPECT_EQ(NodeFromSnapshot(MakeSnapshot(values), 100).speed, 100.0f);
}

TEST(RailCurve, WithoutPassesIsOneSegmentWithBothEndTangentsScaledByTheChord) {
  std::unique_ptr<Trajectory> t = MakeStraightRail(100, 36);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->nodeCount, 2);
  const TrajectoryNode& start = t->nodes[0];
  const TrajectoryNode& end = t->nodes[1];
  // Default tension 1: both tangents are the chord, and a straight chord is then traversed linearly.
  ExpectNear(start.outTangent, {100, 0, 0});
  ExpectNear(end.inTangent, {100, 0, 0});
  // Both cubic terms vanish when the two tangents equal the chord, which leaves base + t * (100,
  // 0, 0), a run at constant velocity.
  ExpectNear(start.coefficientA, {0, 0, 0});
  ExpectNear(start.coefficientB, {0, 0, 0});
  EXPECT_NEAR(t->totalLength, 100, 1e-3);
  EXPECT_NEAR(start.segmentLength, 100, 1e-3);
  // No segment starts at the last node, so its arcStart is the whole length and its segment values
  // are zero.
  EXPECT_EQ(end.arcStart, t->totalLength);
  EXPECT_EQ(end.segmentLength, 0.0f);
  EXPECT_EQ(end.speedDelta, 0.0f);
  ExpectNear(end.coefficientA, {0, 0, 0});
  ExpectNear(start.base, start.position);
  ExpectNear(GetFrameColumn(start.frame, kFrameUp), {0, 0, 1});
}

TEST(RailCurve, WithAllTensionsZeroIsTheChordWithZeroEndVelocity) {
  GatePassValues a{.yaw = 70, .pitch = 20};
  GatePassValues b{.x = 30, .y = 40, .yaw = -100};
  RailCurveParams params;
  // Zero tangents take away the effect of yaw and pitch. What remains is the chord of the 30-40-50
  // triangle, run as 3t^2 - 2t^3, which starts and stops at zero velocity.
  params.defaultTension = 0;
  std::unique_ptr<Trajectory> t = MakeCurve({a, b}, params);
  ASSERT_NE(t, nullptr);
  ExpectNear(t->nodes[0].outTangent, {0, 0, 0});
  ExpectNear(t->nodes[1].inTangent, {0, 0, 0});
  EXPECT_NEAR(t->totalLength, 50, 1e-3);
}

TEST(RailCurve, InteriorTangentsScaleWithTheFollowingChord) {
  GatePassValues a;
  GatePassValues pass{.x = 10, .tensionBackward = 1, .tensionForward = 1};
  GatePassValues b{.x = 40};
  std::unique_ptr<Trajectory> t = MakeCurve({a, pass, b});
  ASSERT_EQ(t->nodeCount, 3);
  // Both tangents of the pass use the chord that follows it, 40 - 10 = 30, not the one of 10
  // before it.
  ExpectNear(t->nodes[1].inTangent, {30, 0, 0});
  ExpectNear(t->nodes[1].outTangent, {30, 0, 0});
  // Ends without tension of their own take the mean chord times the default tension.
  ExpectNear(t->nodes[0].outTangent, {20, 0, 0});
  // The chords are 10 and 30, so the mean is 20 at this end too.
  ExpectNear(t->nodes[2].inTangent, {20, 0, 0});
  EXPECT_NEAR(t->nodes[1].arcStart, t->nodes[0].segmentLength, 1e-5);
  EXPECT_NEAR(t->totalLength, t->nodes[0].segmentLength + t->nodes[1].segmentLength, 1e-4);
}

TEST(RailCurve, ReversedEndsPassThroughTheBackOfTheGateWithTheOtherTension) {
  GatePassValues a{.roll = 10, .tensionBackward = 2, .tensionForward = 0.5f};
  GatePassValues b{.x = 100, .roll = 20, .tensionBackward = 0.25f, .tensionForward = 3};
  RailCurveParams params;
  // The two flags work in opposite senses: the start is reversed when fromForward is false, the
  // end when toForward is true. The default parameters further down reverse neither.
  params.fromForward = false;
  params.toForward = true;
  std::unique_ptr<Trajectory> t = MakeCurve({a, b}, params);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->startReversed);
  EXPECT_TRUE(t->endReversed);
  ExpectNear(t->nodes[0].direction, {-1, 0, 0});
  // Negating the roll along with the direction keeps the up axis where it was: +X with roll 10 and
  // -X with roll -10 both give (0, -sin 10, cos 10).
  EXPECT_NEAR(t->nodes[0].roll, -10 * kDegreesToRadians, 1e-6);
  ExpectNear(t->nodes[0].outTangent, {-200, 0, 0});  // backward tension 2 x chord 100
  ExpectNear(t->nodes[1].direction, {-1, 0, 0});
  EXPECT_NEAR(t->nodes[1].roll, -20 * kDegreesToRadians, 1e-6);
  ExpectNear(t->nodes[1].inTangent, {-300, 0, 0});  // forward tension 3 x chord 100
  ExpectNear(GetFrameColumn(t->nodes[0].frame, kFrameForward), {-1, 0, 0});

  params = RailCurveParams();
  t = MakeCurve({a, b}, params);
  EXPECT_FALSE(t->startReversed || t->endReversed);
  // Not reversed, the start uses its forward tension and the end its backward one: 0.5 * 100 = 50
  // and 0.25 * 100 = 25.
  ExpectNear(t->nodes[0].outTangent, {50, 0, 0});
  ExpectNear(t->nodes[1].inTangent, {25, 0, 0});
}

TEST(RailCurve, RailEndTensionsReplaceTheGatesOwnOnlyWhenSet) {
  GatePassValues a{.tensionForward = 2};
  GatePassValues b{.x = 100, .tensionBackward = 3};
  // A rail tension of 0 means not set, and each end is decided by itself: the gates' own 2 and 3
  // give 200 and 300 on the chord of 100, while 0.5 and 1.5 give 50 and 150.
  struct Case {
    float fromTension, toTension, out, in;
  } cases[] = {{0, 0, 200, 300}, {0.5f, 0, 50, 300}, {0, 1.5f, 200, 150}};
  for (const Case& c : cases) {
    RailCurveParams params;
    params.fromTension = c.fromTension;
    params.toTension = c.toTension;
    std::unique_ptr<Trajectory> t = MakeCurve({a, b}, params);
    EXPECT_NEAR(t->nodes[0].outTangent.x, c.out, 1e-3);
    EXPECT_NEAR(t->nodes[1].inTangent.x, c.in, 1e-3);
    // The record keeps the rail's setting as given, 0 included, not the gate tension used in its
    // place.
    EXPECT_EQ(t->fromTension, c.fromTension);
    EXPECT_EQ(t->toTension, c.toTension);
  }
}

TEST(RailCurve, CoefficientsJoinTheNodesWithTheirTangents) {
  GatePassValues a{.yaw = 30, .pitch = 10, .tensionForward = 0.7f};
  GatePassValues pass{.x = 50, .y = 20, .z = 10, .yaw = -20};
  GatePassValues b{.x = 90, .y = -10, .z = 5, .yaw = 45, .tensionBackward = 1.3f};
  std::unique_ptr<Trajectory> t = MakeCurve({a, pass, b});
  for (int i = 0; i + 1 < t->nodeCount; ++i) {
    const TrajectoryNode& n = t->nodes[i];
    const TrajectoryNode& next = t->nodes[i + 1];
    // A segment is A t^3 + B t^2 + outTangent t + base for t from 0 to 1. At t = 1 the sum must
    // reach the next position, and the derivative 3A + 2B + outTangent must equal the next in
    // tangent, or the curve would break or kink there.
    ExpectNear(n.coefficientA + n.coefficientB + n.outTangent + n.base, next.position, 1e-3f);
    ExpectNear(n.coefficientA * 3.0f + n.coefficientB * 2.0f + n.outTangent, next.inTangent, 1e-3f);
    // The arc length is at least the chord.
    EXPECT_GE(n.segmentLength, Distance(n.position, next.position) - 1e-3f);
  }
}

TEST(RailCurve, SpeedFillInterpolatesByArcAndFailsWithoutASpeedOnOneSide) {
  // Without a fallback speed a node without speed keeps none and must be filled.
  GatePassValues a{.speed = 40};
  GatePassValues pass{.x = 25, .speed = 0};
  GatePassValues b{.x = 100, .speed = 80};
  RailCurveParams params;
  std::unique_ptr<Trajectory> t = MakeCurve({a, pass, b}, params, 0.0f);
  ASSERT_NE(t, nullptr);
  const float s = t->nodes[1].arcStart;
  // Each end's speed is weighted by the arc distance to the other end: at s = 25 of 100 this gives
  // (75 * 40 + 25 * 80) / 100 = 50. The test reads s from the curve, since arc length need not
  // equal x.
  EXPECT_NEAR(t->nodes[1].speed, ((t->totalLength - s) * 40 + s * 80) / t->totalLength, 1e-3);
  EXPECT_NEAR(t->nodes[0].speedDelta, t->nodes[1].speed - 40, 1e-4);
  EXPECT_NEAR(t->nodes[1].speedDelta, 80 - t->nodes[1].speed, 1e-4);

  a.speed = 0;
  // The fill needs a known speed both before and after the gap; when either end has none, no curve
  // is returned at all.
  EXPECT_EQ(MakeCurve({a, pass, b}, params, 0.0f), nullptr);
  a.speed = 40;
  b.speed = 0;
  EXPECT_EQ(MakeCurve({a, pass, b}, params, 0.0f), nullptr);
}

TEST(CollectRailPasses, DropsEmptySlotsTheGatesAndOnlyConsecutiveRepeats) {
  // Handles are only compared, so any distinct addresses stand in for nodes.
  alignas(SceneNode) char storage[4][sizeof(void*)];
  SceneNode* start = reinterpret_cast<SceneNode*>(storage[0]);
  SceneNode* end = reinterpret_cast<SceneNode*>(storage[1]);
  SceneNode* a = reinterpret_cast<SceneNode*>(storage[2]);
  SceneNode* b = reinterpret_cast<SceneNode*>(storage[3]);
  // Repeats are judged after empty slots and the rail's own gates are gone, so a, start, a leaves
  // one a, while a, b, a keeps both visits.
  struct Case {
    SceneNode* passes[6];
    std::vector<SceneNode*> kept;
  } cases[] = {
      {{a, a, b, a, nullptr, nullptr}, {a, b, a}},
      {{a, start, a, end, b, nullptr}, {a, b}},
      {{nullptr, a, nullptr, a, b, b}, {a, b}},
      {{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, {}},
  };
  for (const Case& c : cases) {
    // Slots 0 and 1 hold the two gates, whose repeats among the passes are to be dropped; the
    // passes start at slot 2.
    SceneNode* links[kRailLinkSlots] = {start, end};
    for (int i = 0; i < 6; ++i) links[2 + i] = c.passes[i];
    SceneNode* kept[6] = {};
    // Only the first count entries are results. Dropping can only shorten the list, so one place
    // for each of the six passes is enough.
    int count = CollectRailPasses(links, kept);
    EXPECT_EQ(std::vector<SceneNode*>(kept, kept + count), c.kept);
  }
}

}  // namespace

}  // namespace skelvane
