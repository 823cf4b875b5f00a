/*
 * Checks what a curve yields when sampled: position, tangent, roll, speed and pitch hint.
 * EvaluateTrajectory is given an arc length over the whole trajectory and EvaluateSegment a
 * parameter u from 0 to 1 between two nodes; the two flags at the end of both calls ask for the
 * speed and for the pitch hint, in that order. The curves come from gate values through MakeCurve
 * or MakeStraightRail, apart from one test that fills a node's coefficients by hand. The forced
 * roll is tested both through EvaluateTrajectory and by calling ApplyForcedRoll directly.
 */
#include "plugin/trajectory/trajectory_evaluation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plugin/trajectory/vector_ops.h"
#include "tests/support/expect_near.h"
#include "tests/support/trajectory_fixtures.h"

namespace skelvane {

namespace {

using testing_support::ExpectNear;

float Degrees(float radians) { return static_cast<float>(radians * kRadiansToDegrees); }

// Start, end and peak are fractions of the curve's total length, while the peak angle is in
// degrees: on a rail of length 100 the roll acts from 10 to 90 and peaks at 50.
ForcedRoll DefaultForcedRoll() {
  ForcedRoll profile;
  profile.on = true;
  profile.start = 0.1f;
  profile.end = 0.9f;
  profile.peakAt = 0.5f;
  profile.peakAngle = 30;
  return profile;
}

TEST(EvaluateTrajectory, EndsGiveTheNodesExactlyWithTheirOwnForcedPitchAndNoForcedRoll) {
  GatePassValues a{.yaw = 10, .roll = 5, .speed = 40, .forcedPitch = 70};
  GatePassValues b{.x = 100, .y = 20, .yaw = -10, .roll = -5, .speed = 60, .forcedPitch = 3};
  std::unique_ptr<Trajectory> t = MakeCurve({a, b});
  t->forcedRoll = DefaultForcedRoll();

  // An arc length before the start is held to the first node, not extrapolated.
  for (float s : {0.0f, -5.0f}) {
    TrajectorySample start = EvaluateTrajectory(*t, s, true, true);
    EXPECT_EQ(start.position, t->nodes[0].position);
    ExpectNear(start.tangent, t->nodes[0].direction, 1e-6f);
    EXPECT_EQ(start.roll, t->nodes[0].roll);
    EXPECT_EQ(start.speed, 40.0f);
    EXPECT_EQ(start.pitchHint.angle, 70.0f);
    EXPECT_EQ(start.pitchHint.weight, 1.0f);
  }
  // Past the end the last node holds in the same way. Its speed is expected although the speed
  // flag is false, unlike inside a segment, where the speed then stays 0.
  for (float s : {t->totalLength, t->totalLength + 5}) {
    TrajectorySample end = EvaluateTrajectory(*t, s, false, false);
    EXPECT_EQ(end.position, t->nodes[1].position);
    EXPECT_EQ(end.roll, t->nodes[1].roll);
    EXPECT_EQ(end.speed, 60.0f);
    EXPECT_EQ(end.pitchHint.weight, 0.0f);  // 3 degrees is no forced pitch
  }
}

TEST(EvaluateTrajectory, TheSegmentParameterIsTheArcFraction) {
  std::unique_ptr<Trajectory> t = MakeStraightRail(100, 36);
  TrajectorySample sample = EvaluateTrajectory(*t, 25, true, true);
  ExpectNear(sample.position, {25, 0, 0}, 1e-3f);
  ExpectNear(sample.tangent, {1, 0, 0}, 1e-6f);
  EXPECT_EQ(sample.pitchHint.weight, 0.0f);
}

TEST(EvaluateSegment, RollTakesTheShorterWayRound) {
  // -175 to 175 degrees is a step of 350: interpolated as one of -10.
  GatePassValues a{.roll = -175};
  GatePassValues b{.x = 100, .roll = 175};
  std::unique_ptr<Trajectory> t = MakeCurve({a, b});
  // Halfway is -175 + 0.5 * -10 = -180, and a quarter is -177.5. The long way round would give 0
  // and -87.5. The result is not wrapped, so -180 must not come back as 180.
  TrajectorySample half = EvaluateSegment(t->nodes[0], t->nodes[1], 0.5f, false, false);
  EXPECT_NEAR(Degrees(half.roll), -180, 1e-3);
  TrajectorySample quarter = EvaluateSegment(t->nodes[0], t->nodes[1], 0.25f, false, false);
  EXPECT_NEAR(Degrees(quarter.roll), -177.5, 1e-3);
}

TEST(EvaluateSegment, TangentIsTheDerivativeEvaluatedInItsOwnOrder) {
  // (3 A u + 2 B) u + T0 in floats, with 3 A taken first; expected values from a separate float
  // computation. Taking 3 u first rounds differently at these parameters.
  TrajectoryNode node;
  node.coefficientA = Point3(-37.3f, 12.9f, 5.7f);
  node.coefficientB = Point3(61.1f, -20.3f, -3.3f);
  node.outTangent = Point3(100.7f, 3.1f, 8.9f);
  // Stays at its defaults, since the expected tangents follow from the first node's coefficients
  // and outgoing tangent alone.
  TrajectoryNode next;
  // The expected tangents have unit length. At u = 0.2 the derivative's x is (3 * -37.3 * 0.2 + 2
  // * 61.1) * 0.2 + 100.7 = 120.664, which over the vector's length of about 120.997 gives
  // 0.99725.
  struct Case {
    float u;
    Point3 tangent;
  } cases[] = {
      {0.2f, {0.997252166f, -0.0286950506f, 0.0682995021f}},
      {0.6f, {0.995093167f, -0.0545256548f, 0.0825623125f}},
      {0.7f, {0.994240046f, -0.0480970405f, 0.0957779437f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.u);
    // Compared with ==, because a tolerance would hide the difference in rounding that this test
    // is about.
    EXPECT_EQ(EvaluateSegment(node, next, c.u, false, false).tangent, c.tangent);
  }
}

TEST(EvaluateSegment, SpeedVariesLinearlyAlongTheSegment) {
  GatePassValues a{.speed = 20};
  GatePassValues b{.x = 100, .speed = 60};
  std::unique_ptr<Trajectory> t = MakeCurve({a, b});
  EXPECT_NEAR(EvaluateSegment(t->nodes[0], t->nodes[1], 0.5f, true, false).speed, 40, 1e-4);
  EXPECT_NEAR(EvaluateSegment(t->nodes[0], t->nodes[1], 0.75f, true, false).speed, 50, 1e-4);
  EXPECT_EQ(EvaluateSegment(t->nodes[0], t->nodes[1], 0.5f, false, false).speed, 0.0f);
}

TEST(EvaluateSegment, PitchHintFollowsTheForcedPitchOfTheSegmentEnds) {
  // e and f are the forced pitches at the segment's start and end. Small angles such as 4.9 count
  // as none. With one end forced, the angle is that end's and the weight grows towards it: 80 at
  // the start gives 1 - 0.3 = 0.7 at u = 0.3. With both forced the angle is interpolated at full
  // weight: 90 + 0.25 * 30 = 97.5.
  struct Case {
    float e, f, u;
    PitchHint expected;
  } cases[] = {
      {0, 0, 0.3f, {0, 0}},      {4.9f, 2, 0.3f, {0, 0}},   {0, 60, 0.3f, {60, 0.3f}},
      {80, 0, 0.3f, {80, 0.7f}}, {90, 120, 0.5f, {105, 1}}, {90, 120, 0.25f, {97.5f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.e << " " << c.f << " " << c.u);
    GatePassValues a{.forcedPitch = c.e};
    GatePassValues b{.x = 100, .forcedPitch = c.f};
    std::unique_ptr<Trajectory> t = MakeCurve({a, b});
    PitchHint hint = EvaluateSegment(t->nodes[0], t->nodes[1], c.u, false, true).pitchHint;
    EXPECT_NEAR(hint.angle, c.expected.angle, 1e-4);
    EXPECT_NEAR(hint.weight, c.expected.weight, 1e-6);
  }
}

TEST(EvaluateSegment, BetweenTwoForcedPitchesTheCameraKeepsToTheChord) {
  GatePassValues a{.yaw = 0, .forcedPitch = 90};
  GatePassValues b{.x = 100, .y = 50, .yaw = 90, .forcedPitch = 120};
  std::unique_ptr<Trajectory> t = MakeCurve({a, b});
  const TrajectoryNode& n0 = t->nodes[0];
  const TrajectoryNode& n1 = t->nodes[1];

  // With both ends forced and the hint asked for, position and tangent are plain linear blends of
  // the two nodes, so halfway is (50, 25, 0).
  TrajectorySample camera = EvaluateSegment(n0, n1, 0.5f, false, true);
  ExpectNear(camera.position, {50, 25, 0});
  ExpectNear(camera.tangent, Normalized(n0.outTangent * 0.5f + n1.inTangent * 0.5f));
  // The display asks for no hint and shows the curve, which bends away from the chord.
  TrajectorySample display = EvaluateSegment(n0, n1, 0.5f, false, false);
  EXPECT_GT(Distance(display.position, camera.position), 1.0f);
}

TEST(EvaluateSegment, OpposedTangentsOnTheChordFallBackToTheOutgoingOne) {
  GatePassValues a{.yaw = 0, .forcedPitch = 90};
  GatePassValues b{.x = 100, .yaw = 180, .forcedPitch = 90};
  std::unique_ptr<Trajectory> t = MakeCurve({a, b});
  // The outgoing tangent points along +x and the incoming one along -x, so their blend halfway has
  // no usable direction to normalize.
  TrajectorySample sample = EvaluateSegment(t->nodes[0], t->nodes[1], 0.5f, false, true);
  ExpectNear(sample.tangent, {1, 0, 0});
}

TEST(ForcedRoll, BlendsFromTheCurvesRollToThePeakAndBack) {
  std::unique_ptr<Trajectory> t = MakeStraightRail(100, 36);
  t->forcedRoll = DefaultForcedRoll();
  const float length = t->totalLength;
  struct Case {
    float fraction, degrees;
  } cases[] = {{0.05f, 0}, {0.1f, 0}, {0.3f, 15}, {0.5f, 30}, {0.7f, 15}, {0.95f, 0}};
  // At 0.3 the roll is (0.3 - 0.1) / (0.5 - 0.1) = half of 30 degrees, and at 0.7 it has fallen
  // back by half. Outside 0.1 to 0.9 the rail's own roll of 0 remains.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    EXPECT_NEAR(Degrees(EvaluateTrajectory(*t, c.fraction * length, false, false).roll), c.degrees, 1e-3);
  }
  t->forcedRoll.on = false;
  EXPECT_EQ(EvaluateTrajectory(*t, 0.5f * length, false, false).roll, 0.0f);
}

TEST(ForcedRoll, StartsFromTheCurvesOwnRoll) {
  std::unique_ptr<Trajectory> t = MakeStraightRail(100, 36);
  t->forcedRoll = DefaultForcedRoll();
  // The own roll is passed in radians, though the profile's peak is in degrees. The blend is
  // linear: -10 + 0.25 * 40 = 0.
  const float own = static_cast<float>(-10 * kDegreesToRadians);
  // a = 0.2: a quarter of the way from the own roll -10 to the peak 30.
  EXPECT_NEAR(Degrees(ApplyForcedRoll(*t, 0.2f * t->totalLength, own)), 0, 1e-3);
}

}  // namespace

}  // namespace skelvane
