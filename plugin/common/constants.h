// The numbers the whole plug-in agrees on, each spelled once.
#pragma once

#include <numbers>

namespace skelvane {

// π in double precision, and as the float the curve and tube code compute with (3.1415927f).
inline constexpr double kPi = std::numbers::pi;
inline constexpr float kPiFloat = std::numbers::pi_v<float>;
inline constexpr float kTwoPiFloat = 2 * std::numbers::pi_v<float>;  // 6.2831855f, doubling is exact

// Gate and Pass angles are in degrees; the trajectory engine works in radians. Written out, so that every
// result stays the same to the last bit whatever the compiler makes of π / 180.
inline constexpr double kDegreesToRadians = 0.017453292519943295;
inline constexpr double kRadiansToDegrees = 57.29577951308232;

// Speeds are in thousands of scene units per hour: a travel time in seconds is kSpeedFactor × distance /
// speed, and a speed in scene units per second is speed / kSpeedFactor.
inline constexpr double kSpeedFactor = 3.6;

// The system's zero for lengths, speeds, tensions and settings limits.
inline constexpr double kZero = 1e-12;

}  // namespace skelvane
