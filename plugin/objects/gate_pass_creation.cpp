/*
 * Places and turns a new Gate or Pass with the mouse. Point 0 stores the start position and sets
 * the display size; point 1 rebuilds the transform on every move and, on the final click, decides
 * whether the drag was long enough to keep the object. The start position, kept in the callback
 * between calls, links the two stages.
 */
#include <cmath>
#include <numbers>

#include "plugin/common/constants.h"
#include "plugin/objects/gate_pass_object.h"
#include "plugin/settings/settings.h"

namespace skelvane {

namespace {

constexpr float kHalfPi = static_cast<float>(kPi / 2);
constexpr int kMinDragPixels = 3;
constexpr float kMinDragDistance = 0.1f;
constexpr float kTiltFactor = 0.3f;

float SnapAngle(GatePassObject& object, float angle) {
  IObjParam* ip = object.ClassState().ip;
  return ip ? ip->SnapAngle(angle) : angle;
}

}  // namespace

int GatePassCreateCallBack::proc(ViewExp* vpt, int msg, int point, int flags, IPoint2 screen, Matrix3& tm) {
  if (msg == MOUSE_ABORT) return CREATE_ABORT;
  if (!object || !vpt || (msg != MOUSE_POINT && msg != MOUSE_MOVE)) return CREATE_CONTINUE;

  if (point == 0) {
    // A mouse-made object gets the settings' size, whatever the keyboard rollup says.
    object->pblock->SetValue(kGatePassDisplaySize, 0, theSettings.gatePassSize);
    if (object->ClassState().parameterRollup) object->ClassState().parameterRollup->Invalidate();
    object->suspendSnap = true;
    firstScreen = screen;
    firstPoint = vpt->SnapPoint(screen);
    tm.SetTrans(firstPoint);
    return CREATE_CONTINUE;
  }
  if (point != 1) return CREATE_CONTINUE;

  // Starting again from identity keeps the turns of successive moves from adding up. The quarter
  // turn is taken off again below: a drag along +y has angle pi/2, so, unsnapped, the second turn
  // is 0. With Shift the quarter turn stays and only a tilt is added.
  tm.IdentityMatrix();
  tm.PreRotateZ(kHalfPi);
  Point3 p1 = vpt->SnapPoint(screen);
  tm.SetTrans(firstPoint);
  float angle = std::atan2(p1.y - firstPoint.y, p1.x - firstPoint.x);
  if (flags & MOUSE_SHIFT)
    tm.PreRotateX(SnapAngle(*object, angle * kTiltFactor));
  else
    tm.PreRotateZ(SnapAngle(*object, angle) - kHalfPi);
  if (msg == MOUSE_MOVE) return CREATE_CONTINUE;

  object->suspendSnap = false;
  int dx = screen.x - firstScreen.x, dy = screen.y - firstScreen.y;
  // The cast cuts the fraction: a drag of 2 by 2 pixels measures 2.83, counts as 2 and is aborted.
  int pixels = static_cast<int>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
  if (pixels < kMinDragPixels) return CREATE_ABORT;
  return Length(p1 - firstPoint) >= kMinDragDistance ? CREATE_STOP : CREATE_ABORT;
}

}  // namespace skelvane
