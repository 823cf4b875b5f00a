/*
 * Turns the plug-in's state into text lines, one fact a line, in a fixed order so that two dumps
 * can be compared line by line. DumpSettings goes through the settings record, and DumpObjectState
 * looks beneath wrappers for a Rail or Vista Point. Both build their lines with the same small
 * helpers and change nothing in what they read.
 */
#include "plugin/module/state_dumps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "plugin/objects/rail_object.h"
#include "plugin/objects/vista_point_object.h"

namespace skelvane {

namespace {

// Enough digits to give the very float back; a zero with a sign prints as 0.
std::string FormatFloat(double value) {
  // Negative zero compares equal to 0, so this assignment drops its sign.
  if (value == 0) value = 0;
  char buffer[40];
  // Nine significant digits identify any float: 0.1f prints as 0.100000001.
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

// The length stops at capacity, so a text that fills its array without a closing zero is still
// read within bounds. Quotes inside the text are not escaped.
std::string Quoted(const char* text, size_t capacity) {
  return "\"" + std::string(text, strnlen(text, capacity)) + "\"";
}

// Empty slots give no line but keep their number: with only slots 0 and 2 filled, the lines start
// with "link 0" and "link 2". N comes from the array, so one template serves both classes.
template <size_t N>
void AddLinks(std::vector<std::string>& lines, const char (&slots)[N][kLinkSlotSize]) {
  for (size_t slot = 0; slot < N; ++slot)
    if (slots[slot][0])
      lines.push_back("link " + std::to_string(slot) + " " +
                      std::string(slots[slot], strnlen(slots[slot], kLinkSlotSize)));
}

}  // namespace

std::vector<std::string> DumpSettings(const Settings& s) {
  std::vector<std::string> lines;
  // Floats go through f and integers through i; a float passed to i would lose its fraction.
  auto f = [&](const char* name, float value) { lines.push_back(std::string(name) + " " + FormatFloat(value)); };
  auto i = [&](const char* name, int32_t value) { lines.push_back(std::string(name) + " " + std::to_string(value)); };
  f("gatePassSpeed", s.gatePassSpeed);
  f("gatePassSize", s.gatePassSize);
  f("angleRoundingStep", s.angleRoundingStep);
  f("positionRoundingStep", s.positionRoundingStep);
  f("railRadius", s.railRadius);
  i("railSides", s.railSides);
  i("segmentationType", s.segmentationType);
  f("segmentationValue", s.segmentationValue);
  f("gravitation", s.gravitation);
  i("bitmapWidth", s.bitmapWidth);
  i("bitmapHeight", s.bitmapHeight);
  f("aspectRatio", s.aspectRatio);
  f("fieldOfView", s.fieldOfView);
  i("showCone", s.showCone);
  i("showHorizon", s.showHorizon);
  i("clipManually", s.clipManually);
  f("clipNear", s.clipNear);
  f("clipFar", s.clipFar);
  f("envNear", s.envNear);
  f("envFar", s.envFar);
  i("envRanges", s.envRanges);
  f("heightAboveRailAxis", s.heightAboveRailAxis);
  i("framesPerSecond", s.framesPerSecond);
  f("minimalSpeed", s.minimalSpeed);
  i("vpFrames", s.vpFrames);
  lines.push_back("projectFolder " + Quoted(s.projectFolder, sizeof s.projectFolder));
  f("storedValue1", s.storedValue1);
  f("storedValue2", s.storedValue2);
  f("storedValue3", s.storedValue3);
  f("storedValue4", s.storedValue4);
  lines.push_back("railShape.name " + Quoted(s.railShape.name, sizeof s.railShape.name));
  i("railShape.pointCount", s.railShape.pointCount);
  // A damaged count shows as it is; only the points that exist are listed.
  int points = s.railShape.pointCount < 0 ? 0 : std::min(s.railShape.pointCount, kRailShapeMaxPoints);
  // A pointCount of -3 lists no points, and one above kRailShapeMaxPoints lists that maximum.
  for (int p = 0; p < points; ++p) {
    const RailShapePoint& point = s.railShape.points[p];
    lines.push_back("railShape.points[" + std::to_string(p) + "] " + FormatFloat(point.x) + " " + FormatFloat(point.y) +
                    " " + FormatFloat(point.u));
  }
  f("railShape.textureLength", s.railShape.textureLength);
  f("railShapeOffset", s.railShapeOffset);
  return lines;
}

// The loop also ends on null, for a null argument or a wrapper with nothing beneath; both casts
// then fail and the result is empty.
std::vector<std::string> DumpObjectState(Object* object) {
  while (object && object->SuperClassID() == WRAPPER_CLASS_ID) object = object->GetObjectBeneath();
  std::vector<std::string> lines;
  if (auto* rail = dynamic_cast<RailObject*>(object)) {
    AddLinks(lines, rail->links.slots);
    lines.push_back(std::string("valid ") + (rail->state.valid ? "yes" : "no"));
    lines.push_back("frames " + std::to_string(rail->state.frames));
  } else if (auto* vista = dynamic_cast<VistaPointObject*>(object)) {
    AddLinks(lines, vista->links.slots);
    lines.push_back(std::string("valid ") + (vista->state.valid ? "yes" : "no"));
    lines.push_back("frames " + std::to_string(vista->state.frames));
    std::string exits = "exits";
    // All exits share one line, in array order.
    for (int32_t exit : vista->state.exits) exits += " " + std::to_string(exit);
    lines.push_back(exits);
  }
  return lines;
}

}  // namespace skelvane
