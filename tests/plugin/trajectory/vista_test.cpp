/*
 * Checks the trajectory that turns a camera between two gates, and the keys and camera names made
 * from it. BuildVistaTrajectoryFromSnapshots yields five nodes, and each pair of neighbours is one
 * turn, addressed by its index and a fraction from 0 to 1 instead of an arc length.
 * VistaKeyFraction maps a key to that fraction, and VistaKeySample returns the motion for a key.
 * Separately, AddRadialRail collects the rails leading to the gates, whose numbers then name two
 * cameras per turn, one for each direction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plugin/trajectory/frame.h"
#include "plugin/trajectory/vector_ops.h"
#include "plugin/trajectory/vista_exits.h"
#include "plugin/trajectory/vista_trajectory.h"
#include "tests/support/expect_near.h"
#include "tests/support/trajectory_fixtures.h"

namespace skelvane {

namespace {

using testing_support::ExpectNear;

// Gate A is 901 and gate B is 902. The 100 is the settings' speed, which stands in for a gate
// speed of 0.
std::unique_ptr<Trajectory> MakeVista(const GatePassValues& a, const GatePassValues& b) {
  return BuildVistaTrajectoryFromSnapshots(MakeSnapshot(a, "Gate901"), MakeSnapshot(b, "Gate902"), 100);
}

TEST(VistaTrajectory, HoldsBothGatesInBothSensesAndGateAAgain) {
  GatePassValues a{.x = 1, .yaw = 0, .roll = 10, .forcedPitch = 60};
  GatePassValues b{.x = 2, .yaw = 90, .roll = -20, .speed = 0};
  std::unique_ptr<Trajectory> t = MakeVista(a, b);
  ASSERT_EQ(t->nodeCount, 5);
  ASSERT_EQ(t->nodes.size(), 5u);
  // The order is A, B, A reversed, B reversed, A. Reversing a gate flips its direction and negates
  // its roll but keeps its position and, as checked below, its forced pitch. The last node repeats
  // the first, so the fourth turn closes the round.
  const Point3 directions[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
  const float rolls[] = {10, -20, -10, 20, 10};
  const float xs[] = {1, 2, 1, 2, 1};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ExpectNear(t->nodes[i].direction, directions[i]);
    EXPECT_NEAR(t->nodes[i].roll, rolls[i] * kDegreesToRadians, 1e-6);
    EXPECT_EQ(t->nodes[i].position.x, xs[i]);
    ExpectNear(GetFrameColumn(t->nodes[i].frame, kFrameForward), directions[i]);
  }
  EXPECT_EQ(t->nodes[1].speed, 100.0f);  // the settings' speed where the gate has none
  EXPECT_EQ(t->nodes[2].forcedPitch, 60.0f);
  EXPECT_EQ(t->totalLength, 0.0f);
  EXPECT_EQ(t->radius, 5.0f);
}

TEST(EvaluateVistaTurn, BlendsPositionDirectionRollAndPitchHint) {
  GatePassValues a{.yaw = 0, .roll = 10};
  GatePassValues b{.x = 10, .yaw = 90, .roll = 30};
  std::unique_ptr<Trajectory> t = MakeVista(a, b);
  // The position runs straight from x = 0 to 10 and the tangent is the normalized blend of +x and
  // +y. Speed is 0 here.
  TrajectorySample half = EvaluateVistaTurn(*t, 0, 0.5f);
  ExpectNear(half.tangent, {0.70710677f, 0.70710677f, 0});
  ExpectNear(half.position, {5, 0, 0});
  EXPECT_NEAR(half.roll, 20 * kDegreesToRadians, 1e-6);
  EXPECT_EQ(half.speed, 0.0f);
  EXPECT_EQ(half.pitchHint.weight, 0.0f);

  // Opposite directions have no direction halfway.
  GatePassValues opposite{.yaw = 180};
  // The tangent is then the zero vector; there is no fallback to the outgoing direction as there
  // is in EvaluateSegment.
  t = MakeVista(a, opposite);
  ExpectNear(EvaluateVistaTurn(*t, 0, 0.5f).tangent, {0, 0, 0});

  struct Case {
    float e, f, t;
    PitchHint expected;
  } cases[] = {{0, 0, 0.3f, {0, 0}}, {0, 60, 0.3f, {60, 0.3f}}, {80, 4, 0.3f, {80, 0.7f}}, {90, 120, 0.5f, {105, 1}}};
  // The hint follows the same rules as on a curve segment: 4 degrees counts as none, so 80 and 4
  // at 0.3 give the angle 80 with weight 0.7.
  for (const Case& c : cases) {
    GatePassValues pa{.forcedPitch = c.e};
    GatePassValues pb{.x = 10, .forcedPitch = c.f};
    t = MakeVista(pa, pb);
    PitchHint hint = EvaluateVistaTurn(*t, 0, c.t).pitchHint;
    EXPECT_NEAR(hint.angle, c.expected.angle, 1e-4);
    EXPECT_NEAR(hint.weight, c.expected.weight, 1e-6);
  }
}

TEST(VistaFrameCount, IsEvenAndAtLeastSix) {
  struct Case {
    int32_t parameter;
    // Odd counts are rounded up, so INT32_MAX gives a result one past the 32-bit range; hence the
    // wider type.
    int64_t frames;
  } cases[] = {{31, 32},
               {32, 32},
               {4, 6},
               {7, 8},
               {5, 6},
               {0, 6},
               {-3, 6},
               {120, 120},
               {INT32_MAX, int64_t{INT32_MAX} + 1},
               {INT32_MIN + 1, 6}};
  for (const Case& c : cases) EXPECT_EQ(VistaFrameCount(c.parameter), c.frames) << c.parameter;
}

TEST(VistaKeys, ForwardKeysRunTheTurnAndBackwardKeysRunItBack) {
  const int frames = 32;
  // One key past the last is included: the forward fraction stays at 1 there and the backward one
  // at 0. Multiples of 1/32 are exact in floats, so the fractions can be compared with ==.
  for (int key = 0; key <= frames + 1; ++key) {
    const float forward = key <= frames ? key / 32.0f : 1.0f;
    EXPECT_EQ(VistaKeyFraction(frames, key, false), forward) << key;
    EXPECT_EQ(VistaKeyFraction(frames, key, true), 1.0f - forward) << key;
  }

  GatePassValues a{.yaw = 0, .roll = 20};
  GatePassValues b{.x = 10, .yaw = 90};
  std::unique_ptr<Trajectory> t = MakeVista(a, b);
  MotionSample first = VistaKeySample(*t, 0, frames, 0, true);
  ExpectNear(first.tangent, {0, 1, 0});  // the backward camera starts where the turn ends
  MotionSample key = VistaKeySample(*t, 0, frames, 8, false);
  // Key 8 of 32 is a quarter of the turn. Its up vector must match the frame built from the key's
  // own position, tangent and roll.
  EXPECT_EQ(key.up, GetFrameColumn(BuildFrame(key.position, key.tangent, key.roll), kFrameUp));
  EXPECT_EQ(key.speed, 0.0f);
}

TEST(VistaExits, FromTheRadialRailsInTheExampleNetwork) {
  // With to as 901 or 902 the rail fills an exit of that gate, and toForward chooses front or
  // back. The rail from 3 to 4 touches neither gate and must leave the exits alone.
  struct Rail {
    int from, to;
    bool toForward;
  } rails[] = {{5, 901, true}, {7, 901, false}, {6, 902, true}, {8, 902, false}, {3, 4, true}};
  VistaExits exits;
  for (const Rail& r : rails) AddRadialRail(exits, 901, 902, r.from, r.to, r.toForward);
  ASSERT_TRUE(VistaExitsComplete(exits));
  int32_t x[4];
  VistaExitsToArray(exits, x);
  // The array's order is A front, B front, A back, B back, the same as the nodes'. Turn i
  // therefore joins x[i] and x[i + 1], and the last turn wraps from 8 to 5.
  EXPECT_EQ(std::vector<int32_t>(x, x + 4), (std::vector<int32_t>{5, 6, 7, 8}));

  std::vector<std::string> names;
  for (int turn = 0; turn < kVistaTurnCount; ++turn) {
    names.push_back(VistaCameraName(x, turn, false));
    names.push_back(VistaCameraName(x, turn, true));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"CamV005to006", "CamV006to005", "CamV006to007", "CamV007to006",
                                             "CamV007to008", "CamV008to007", "CamV008to005", "CamV005to008"}));
}

TEST(VistaExits, LaterRailsOverwriteAndARailBetweenTheGatesCountsForB) {
  VistaExits exits;
  AddRadialRail(exits, 901, 902, 5, 901, true);
  AddRadialRail(exits, 901, 902, 9, 901, true);
  EXPECT_EQ(exits.exitAFront, 9);
  // This rail touches both gates. Its to is B, so it becomes B's back exit, with gate A's number
  // as the value.
  AddRadialRail(exits, 901, 902, 901, 902, false);
  EXPECT_EQ(exits.exitBBack, 901);
  EXPECT_FALSE(VistaExitsComplete(exits));
  AddRadialRail(exits, 901, 902, 7, 901, false);
  AddRadialRail(exits, 901, 902, 6, 902, true);
  EXPECT_TRUE(VistaExitsComplete(exits));
}

}  // namespace

}  // namespace skelvane
