#include "host/core/transform_track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "host/core/transform_math.h"
#include "tests/support/expect_near.h"

namespace {

using testing_support::ExpectNear;

using host::TransformTrack;

Matrix3 Pose(float yawDegrees, Point3 at, float scale = 1) {
  Matrix3 m;
  m.PreRotateZ(yawDegrees * std::numbers::pi_v<float> / 180);
  for (int i = 0; i < 3; ++i) m.SetRow(i, m.GetRow(i) * scale);
  m.SetTrans(at);
  return m;
}

bool SameBits(const Matrix3& a, const Matrix3& b) {
  for (int i = 0; i < 4; ++i)
    if (std::memcmp(&a.GetRow(i), &b.GetRow(i), sizeof(Point3)) != 0) return false;
  return true;
}

TEST(TransformTrack, AnimateModeDecidesKeysAndKeysGiveBackTheirMatrixBitwise) {
  TransformTrack track;
  // A matrix of awkward floats, not orthonormal: it must come back bit for bit.
  Matrix3 odd({0.1f, 0.7f, -0.3f}, {1e-7f, 3.3f, 0.2f}, {-0.6f, 0.01f, 9.9f}, {1.0f / 3, -2.5e6f, 7.77f});
  track.Set(0, Pose(10, {1, 2, 3}), false);
  EXPECT_EQ(track.Keys().size(), 0u);
  EXPECT_EQ(track.Evaluate(12345), Pose(10, {1, 2, 3}));

  track.Set(160, odd, true);
  track.Set(480, Pose(90, {5, 0, 0}), true);
  track.Set(320, Pose(45, {0, 5, 0}), true);  // out of order: inserted
  ASSERT_EQ(track.Keys().size(), 3u);
  EXPECT_EQ(track.Keys()[1].time, 320);
  EXPECT_TRUE(SameBits(track.Evaluate(160), odd));
  // Before the first key and after the last, the end keys hold.
  EXPECT_TRUE(SameBits(track.Evaluate(-1000), odd));
  EXPECT_TRUE(SameBits(track.Evaluate(9999), Pose(90, {5, 0, 0})));
  // Once there are keys the constant pose no longer counts.
  EXPECT_FALSE(track.Evaluate(0) == Pose(10, {1, 2, 3}));

  track.Set(320, Pose(30, {7, 7, 7}), true);  // replaces
  EXPECT_EQ(track.Keys().size(), 3u);
  EXPECT_TRUE(SameBits(track.Evaluate(320), Pose(30, {7, 7, 7})));
}

TEST(TransformTrack, BetweenKeysPositionIsLinearAndRotationSpherical) {
  TransformTrack track;
  track.SetKey(0, Pose(0, {0, 0, 0}));
  track.SetKey(100, Pose(90, {10, -20, 4}));
  Matrix3 quarter = track.Evaluate(25);
  ExpectNear(quarter, Pose(22.5f, {2.5f, -5, 1}));
  // Spherical: the axes stay unit length halfway, where a plain blend would shrink them.
  EXPECT_NEAR(Length(track.Evaluate(50).GetRow(0)), 1.0f, 1e-6f);

  // Scale is blended linearly along with the turn.
  TransformTrack scaled;
  scaled.SetKey(0, Pose(0, {0, 0, 0}, 1));
  scaled.SetKey(10, Pose(60, {0, 0, 0}, 3));
  ExpectNear(scaled.Evaluate(5), Pose(30, {0, 0, 0}, 2));

  // A half turn the short way round, whichever sign the stored rotation has.
  TransformTrack across;
  across.SetKey(0, Pose(170, {}));
  across.SetKey(10, Pose(-170, {}));
  ExpectNear(across.Evaluate(5), Pose(180, {}));
}

TEST(TransformTrack, DegenerateKeysBlendLinearly) {
  TransformTrack track;
  Matrix3 flat({1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0});
  track.SetKey(0, flat);
  track.SetKey(10, Pose(0, {10, 0, 0}));
  ExpectNear(track.Evaluate(5), Matrix3({1, 0, 0}, {0, 0.5f, 0}, {0, 0, 1}, {5, 0, 0}));
}

TEST(TransformTrack, SettingAKeyedTrackWithAnimateOffMovesTheWholeAnimation) {
  TransformTrack track;
  track.SetKey(0, Pose(0, {0, 0, 0}));
  track.SetKey(100, Pose(90, {10, 0, 0}));
  // Halfway, turned and moved elsewhere: every key follows by the same world change.
  Matrix3 target = Pose(0, {0, 0, 50});
  track.Set(50, target, false);
  ASSERT_EQ(track.Keys().size(), 2u);
  ExpectNear(track.Evaluate(50), target, 1e-4f);
  Matrix3 inverse;
  ASSERT_TRUE(host::Invert(Pose(45, {5, 0, 0}), &inverse));
  Matrix3 change = host::Multiply(inverse, target);
  ExpectNear(track.Keys()[0].tm, host::Multiply(Pose(0, {0, 0, 0}), change), 1e-4f);
  ExpectNear(track.Keys()[1].tm, host::Multiply(Pose(90, {10, 0, 0}), change), 1e-4f);

  // At a key's own time that key becomes exactly the matrix set.
  Matrix3 odd({0.3f, 0.1f, 0}, {-0.1f, 0.3f, 0}, {0, 0, 0.7f}, {1.1f, 2.2f, 3.3f});
  track.Set(100, odd, false);
  EXPECT_TRUE(SameBits(track.Evaluate(100), odd));
  EXPECT_EQ(track.Keys().size(), 2u);

  // When the pose at that time is singular, the keys move by the translation only.
  TransformTrack flat;
  Matrix3 squashed({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1});
  flat.SetKey(0, squashed);
  flat.SetKey(10, Pose(0, {2, 1, 1}));
  flat.Set(0, Pose(0, {5, 5, 5}), false);
  EXPECT_TRUE(SameBits(flat.Evaluate(0), Pose(0, {5, 5, 5})));
  ExpectNear(flat.Evaluate(10), Pose(0, {6, 5, 5}));
}

TEST(TransformMath, MultiplyAndInvertFollowTheRowVectorConvention) {
  Matrix3 a = Pose(30, {1, 2, 3}, 2);
  Matrix3 b = Pose(-75, {-4, 0, 8});
  Point3 p{0.5f, -1, 2};
  Point3 viaBoth = b.PointTransform(a.PointTransform(p));
  Point3 viaProduct = host::Multiply(a, b).PointTransform(p);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(viaBoth[i], viaProduct[i], 1e-5f);
  Matrix3 inverse;
  ASSERT_TRUE(host::Invert(a, &inverse));
  ExpectNear(host::Multiply(a, inverse), Matrix3());
  EXPECT_FALSE(host::Invert(Matrix3({1, 0, 0}, {2, 0, 0}, {0, 0, 1}, {}), &inverse));
}

}  // namespace
