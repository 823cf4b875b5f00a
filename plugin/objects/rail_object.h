// Rails: routes from one Gate to another through up to six Passes, named by their links, shown as a tube
// along their curve.
#pragma once

#include <memory>
#include <string>

#include "plugin/objects/linked_object.h"
#include "plugin/scene/network_model.h"
#include "plugin/trajectory/rail_tube.h"

namespace skelvane {

// What the Rail class keeps for all Rails; its rollup is dialog 104.
extern LinkedClassState theRailClass;

class RailObject : public LinkedObject {
 public:
  // Every parameter at its default, the Settings ones as they are now; empty links.
  RailObject();
  ~RailObject() override;

  Class_ID ClassID() const override { return RAIL_CLASS_ID; }
  std::string GetClassName() const override { return "Rail"; }
  std::string GetObjectName() const override { return "Rail"; }
  // All parameters; no links, frames 0, invalid.
  Object* Clone() const override;
  bool Save(ChunkWriter& writer) override;
  // Stops at the first read error and gives it; the loaded Rail is invalid until its first update.
  IOResult Load(ChunkReader& reader) override;

  void BeginEditParams(IObjParam* ip, int flags, GeomObject* prev) override;
  void EndEditParams(IObjParam* ip, int flags, GeomObject* next) override;
  std::string GetParamName(int index) override;

  void UpdateForNode(TimeValue t, SceneNode* node) override;
  void MarkInvalid() override { state.valid = false; }
  char* LinkSlot(int slot) override { return links.slots[slot]; }
  void LinkPicked() override;

  RailState state;
  RailLinks links;
  RingPositionCache rings;
};

// The Rail's curve with its parameters copied in and clamped, or null when it does not resolve or the
// engine refuses it. start and end receive the gate numbers found. May normalise the links.
std::unique_ptr<Trajectory> BuildRailPath(RailObject* rail, int32_t* start = nullptr, int32_t* end = nullptr);
// Recomputes valid and the mesh (the tube, or the placeholder cube); true when valid.
bool RecomputeRail(RailObject* rail, int32_t* start = nullptr, int32_t* end = nullptr);
void UpdateRailForNode(RailObject* rail, TimeValue t, SceneNode* node);
// Marks the Rail invalid and has the host draw the views again, which recomputes it.
void RefreshRail(RailObject* rail);
// Writes the eight names into the rollup's name fields while this Rail's rollup is open.
void ShowRailNames(RailObject* rail);
// True when the slot changed at once; false when a viewport pick started or nothing changed.
bool StartRailPick(RailObject* rail, int slot, const char* prompt);

}  // namespace skelvane
