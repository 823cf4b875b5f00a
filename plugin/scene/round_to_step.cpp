#include <cmath>

#include "plugin/scene/network_model.h"

namespace skelvane {

float RoundToStep(float value, float step) {
  double s = step;
  // A step that is not a positive number (a damaged settings file) leaves the value as it is.
  if (!(s > 0) || !std::isfinite(s)) return value;
  double magnitude = std::fabs(static_cast<double>(value)) + s / 2;
  double rounded = magnitude - std::fmod(magnitude, s);
  if (rounded < s) return 0.0f;
  return static_cast<float>(std::signbit(value) ? -rounded : rounded);
}

}  // namespace skelvane
