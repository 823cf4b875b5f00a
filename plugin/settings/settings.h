// The one record of persistent settings, read once at load and written after most commands.
#pragma once

#include <cstdint>

namespace skelvane {

constexpr int kRailShapeMaxPoints = 65;
constexpr int kRailShapeBlockSize = 1044;
constexpr int kProjectFolderMax = 1023;

struct RailShapePoint {
  float x = 0, y = 0, u = 0;
};

// Cross-section of the Rails' display tube; stored as one 1044-byte block.
struct RailShape {
  char name[256] = {};
  int32_t pointCount = 0;
  RailShapePoint points[kRailShapeMaxPoints] = {};
  float textureLength = 0;
};

struct Settings {
  float gatePassSpeed = 100.0f;
  float gatePassSize = 10.0f;
  float angleRoundingStep = 0.0001f;
  float positionRoundingStep = 0.00001f;
  float railRadius = 10.0f;
  int32_t railSides = 6;
  int32_t segmentationType = 2;
  float segmentationValue = 1.0f;
  float gravitation = 9.8f;
  int32_t bitmapWidth = 320;
  int32_t bitmapHeight = 240;
  float aspectRatio = 1.0f;
  float fieldOfView = 48.0f;
  int32_t showCone = 1;
  int32_t showHorizon = 0;
  int32_t clipManually = 0;
  float clipNear = 1.0f;
  float clipFar = 1000.0f;
  float envNear = 0.0f;
  float envFar = 1000.0f;
  int32_t envRanges = 0;
  float heightAboveRailAxis = 15.0f;
  int32_t framesPerSecond = 12;
  float minimalSpeed = 20.0f;
  int32_t vpFrames = 32;
  char projectFolder[kProjectFolderMax + 1] = {};
  float storedValue1 = 10.0f;
  float storedValue2 = 2.0f;
  float storedValue3 = 10.0f;
  float storedValue4 = 10.0f;
  RailShape railShape;
  float railShapeOffset = 0.0f;
};

// The plug-in's one instance.
extern Settings theSettings;

}  // namespace skelvane
