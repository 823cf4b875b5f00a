// Vista Points: turning places that join two vista gates, shown as a drum at the start gate.
#pragma once

#include <memory>
#include <string>

#include "plugin/objects/linked_object.h"
#include "plugin/scene/network_model.h"

namespace skelvane {

struct Trajectory;

// What the Vista Point class keeps for all Vista Points; its rollup is dialog 105.
extern LinkedClassState theVistaPointClass;

class VistaPointObject : public LinkedObject {
 public:
  VistaPointObject();
  ~VistaPointObject() override;

  Class_ID ClassID() const override { return VISTA_POINT_CLASS_ID; }
  std::string GetClassName() const override { return "Vista Point"; }
  std::string GetObjectName() const override { return "Vista Point"; }
  // The parameters; no links, frames 0, exits -1, invalid.
  Object* Clone() const override;
  bool Save(ChunkWriter& writer) override;
  IOResult Load(ChunkReader& reader) override;

  void BeginEditParams(IObjParam* ip, int flags, GeomObject* prev) override;
  void EndEditParams(IObjParam* ip, int flags, GeomObject* next) override;
  std::string GetParamName(int index) override;

  void UpdateForNode(TimeValue t, SceneNode* node) override;
  void MarkInvalid() override { state.valid = false; }
  char* LinkSlot(int slot) override { return links.slots[slot]; }
  void LinkPicked() override;

  VistaPointState state;
  VistaPointLinks links;
};

// The vista trajectory of the two gates, or null when the Vista Point does not resolve or the engine
// refuses. May normalise the links.
std::unique_ptr<Trajectory> BuildVistaPointPath(VistaPointObject* vista, int32_t* start = nullptr,
                                                int32_t* end = nullptr);
// Recomputes valid and the mesh (the drum, or the placeholder cube); true when valid.
bool RecomputeVistaPoint(VistaPointObject* vista, int32_t* start = nullptr, int32_t* end = nullptr);
void UpdateVistaPointForNode(VistaPointObject* vista, TimeValue t, SceneNode* node);
void RefreshVistaPoint(VistaPointObject* vista);
void ShowVistaPointNames(VistaPointObject* vista);
bool StartVistaPointPick(VistaPointObject* vista, int slot, const char* prompt);

}  // namespace skelvane
