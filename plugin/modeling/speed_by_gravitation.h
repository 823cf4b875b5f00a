// Speeds of the selected Gates and Passes from a base Gate or Pass picked among them: a body moving
// without friction that passes the base with the base's speed keeps the sum of its kinetic and
// potential energy, under the gravitation of the settings.
#pragma once

#include "host/sdk/obj_param.h"
#include "host/sdk/pick_mode.h"

namespace skelvane {

// The speed of the last base picked; 1 until then.
extern float baseSpeed;

// The speed at height z (thousands of units per hour) of a body that passes height baseZ with speed
// base under gravitation g; 0 where it cannot reach.
float GravitationSpeed(float base, float baseZ, float z, float g);

// The viewport pick of the base: only a selected Gate with a Gate name or a selected Pass with a Pass
// name can be picked. Active while the host waits for the pick.
class BaseGatePassPick : public PickModeCallback, public PickNodeCallback {
 public:
  bool HitTest(IObjParam* ip, ViewExp* vpt, IPoint2 screen, int flags) override;
  // Runs the assignment with the picked node; always ends the mode.
  bool Pick(IObjParam* ip, ViewExp* vpt) override;
  bool RightClick(IObjParam* ip, ViewExp* vpt) override;
  void ExitMode(IObjParam*) override { active = false; }
  PickNodeCallback* GetFilter() override { return this; }
  bool Filter(SceneNode* node) override;

  bool active = false;
};

extern BaseGatePassPick theBaseGatePassPick;

// Starts the pick of the base in the viewports of ip; false, after its message, when no Gate or Pass is
// selected.
bool SetSpeedByGravitation(IObjParam* ip);

// With the picked base: dialog 112, then every selected Gate and Pass in selection order gets its speed.
// True when at least one speed was set.
bool AssignSpeedsFromBase(SceneNode* base);

}  // namespace skelvane
