// The host's camera object (super class 0x20, Class_ID (0x1001, 0)). It looks along its node's local -Z
// axis with local +Y up.
#pragma once

#include "object.h"

class CameraObject : public Object {
 public:
  virtual void SetFOV(TimeValue t, float radians) = 0;  // horizontal field of view
  virtual float GetFOV(TimeValue t) const = 0;
  // The distance to the target along the view axis, in world units.
  virtual void SetTDist(TimeValue t, float distance) = 0;
  virtual float GetTDist(TimeValue t) const = 0;
  // Display switches (1 on, 0 off): the view cone, the horizon line, manual clipping and the
  // environment range; the host keeps and saves them, and the renderer clips at the clip distances.
  virtual void SetConeState(int on) = 0;
  virtual int GetConeState() const = 0;
  virtual void SetHorzLineState(int on) = 0;
  virtual int GetHorzLineState() const = 0;
  virtual void SetManualClip(int on) = 0;
  virtual int GetManualClip() const = 0;
  virtual void SetClipDist(TimeValue t, int which, float distance) = 0;  // which: 0 near, 1 far
  virtual float GetClipDist(TimeValue t, int which) const = 0;
  virtual void SetEnvDisplay(int on) = 0;
  virtual int GetEnvDisplay() const = 0;
  virtual void SetEnvRange(TimeValue t, int which, float distance) = 0;  // which: 0 near, 1 far
  virtual float GetEnvRange(TimeValue t, int which) const = 0;
  // A last setting the plug-in makes after the node's first transform; kept, given no meaning.
  virtual void Enable(int on) = 0;
  virtual int IsEnabled() const = 0;
};
