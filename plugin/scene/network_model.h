// The network's records, name rules and resolution: what Gates, Passes, Rails and Vista Points are.
#pragma once

#include <cstdint>

#include "host/sdk/node.h"
#include "host/sdk/object.h"
#include "host/sdk/values.h"

namespace skelvane {

// Class identities of the four object classes (all geometric objects).
constexpr Class_ID GATE_CLASS_ID(0x191c5ac3, 0x3d5905a9);
constexpr Class_ID PASS_CLASS_ID(0x6f4b393f, 0x1ef54913);
constexpr Class_ID RAIL_CLASS_ID(0x7a913c8f, 0x10d37e81);
constexpr Class_ID VISTA_POINT_CLASS_ID(0x7b1c700a, 0x34b03f1c);

// Parameter indices of a Gate's or Pass's block.
enum GatePassParamIndex {
  kGatePassSpeed = 0,
  kGatePassForcedPitch = 1,
  kGatePassTensionBackward = 2,
  kGatePassTensionForward = 3,
  kGatePassDisplaySize = 4,
  kGatePassParamCount = 5,
};

// Parameter indices of a Rail's block.
enum RailParamIndex {
  kRailRefreshSelected = 0,
  kRailFromForward = 1,
  kRailFromCap = 2,
  kRailFromTension = 3,
  kRailToForward = 4,
  kRailToCap = 5,
  kRailToTension = 6,
  kRailRadius = 7,
  kRailSides = 8,
  kRailSegmentationType = 9,
  kRailSegmentationValue = 10,
  kRailDefaultTension = 11,
  kRailGravitationExcluded = 12,
  kRailForwardCamera = 13,
  kRailBackwardCamera = 14,
  kRailForcedRollOn = 15,
  kRailForcedRollStart = 16,
  kRailForcedRollEnd = 17,
  kRailForcedRollPeakAt = 18,
  kRailForcedRollPeakAngle = 19,
  kRailParamCount = 20,
};

// Parameter indices of a Vista Point's block.
enum VistaPointParamIndex {
  kVistaRefreshSelected = 0,
  kVistaFrames = 1,
  kVistaParamCount = 2,
};

enum class SegmentationType : int32_t { Number = 0, Length = 1, Angle = 2 };

constexpr int kLinkSlotSize = 256;
constexpr int kRailLinkSlots = 8;   // start gate, end gate, Pass 1 to Pass 6
constexpr int kVistaLinkSlots = 2;  // start gate, end gate

struct RailLinks {
  char slots[kRailLinkSlots][kLinkSlotSize] = {};
};
static_assert(sizeof(RailLinks) == 2048);

struct VistaPointLinks {
  char slots[kVistaLinkSlots][kLinkSlotSize] = {};
};
static_assert(sizeof(VistaPointLinks) == 512);

struct RailState {
  bool valid = false;
  int32_t frames = 0;
};

struct VistaPointState {
  bool valid = false;
  int32_t frames = 0;
  int32_t exits[4] = {-1, -1, -1, -1};  // exitAFront, exitBFront, exitABack, exitBBack
};

// A Gate or Pass node read out as numbers, rounded and clamped.
struct GatePassSnapshot {
  char name[256] = {};
  float x = 0, y = 0, z = 0;
  float yaw = 0, pitch = 0, roll = 0;  // degrees
  float speed = 0, tensionBackward = 0, tensionForward = 0, forcedPitch = 0, displaySize = 0;
};

enum class GatePassKind { Gate, Pass };

int32_t ParseDigits(const char* text);
int32_t ParseFixedDigits(const char* text, int count);
bool ParseGateName(const char* name, int32_t* number = nullptr);
bool ParseVistaGateName(const char* name, int32_t* number = nullptr);
bool IsPassName(const char* name);
bool ParseRailName(const char* name, int32_t* from = nullptr, int32_t* to = nullptr);
bool ParseVistaPointName(const char* name, int32_t* from = nullptr, int32_t* to = nullptr);
// Names of at most 255 bytes plus terminator; callers pass the lower number first.
void FormatRailName(int32_t from, int32_t to, char out[kLinkSlotSize]);
void FormatVistaPointName(int32_t from, int32_t to, char out[kLinkSlotSize]);

// The node's object of that class, beneath any wrapping layers (super class 2); null when it holds none.
Object* FindObjectOfClass(SceneNode* node, Class_ID classId);
bool HoldsObject(SceneNode* node, Class_ID classId);

struct ResolvedRail {
  SceneNode* nodes[kRailLinkSlots] = {};  // start gate, end gate, Pass 1 to 6 (null: none)
};
// False for an invalid Rail. May rewrite slots 0 and 1 (normalisation: lower number first).
bool ResolveRail(RailLinks& links, ResolvedRail* result, int32_t* start = nullptr, int32_t* end = nullptr);

struct ResolvedVistaPoint {
  SceneNode* nodes[kVistaLinkSlots] = {};
};
bool ResolveVistaPoint(VistaPointLinks& links, ResolvedVistaPoint* result, int32_t* start = nullptr,
                       int32_t* end = nullptr);

// False when the node holds no object of that kind or there is no host interface.
bool ReadGatePass(SceneNode* node, GatePassKind kind, GatePassSnapshot* snapshot);

// The rounding rule of snapshots: half away from zero to a whole multiple of step.
float RoundToStep(float value, float step);

}  // namespace skelvane
