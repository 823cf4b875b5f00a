// A node of the host scene: a name, an object, a transform (possibly keyed), a wire colour.
#pragma once

#include <string>

#include "object.h"
#include "values.h"

class SceneNode {
 public:
  virtual ~SceneNode() = default;
  virtual const char* GetName() const = 0;
  // Sets exactly that text; never made unique.
  virtual void SetName(const char* name) = 0;
  virtual int NumberOfChildren() const = 0;
  virtual SceneNode* GetChildNode(int index) const = 0;
  virtual SceneNode* GetParentNode() const = 0;
  virtual bool IsRootNode() const = 0;

  // The top of the node's object stack (possibly a wrapping layer).
  virtual Object* GetObjectRef() const = 0;
  // Replaces the node's object; the node takes ownership of the new one. The old one stays alive until
  // the scene is reset (callers may still hold it), or lives on beneath the new one if that wraps it.
  virtual void SetObjectRef(Object* object) = 0;

  virtual Matrix3 GetNodeTM(TimeValue t) const = 0;
  // With animate mode on: makes or replaces a key at t. Off: no key; a keyed node's animation moves
  // so that it has this transform at t.
  virtual void SetNodeTM(TimeValue t, const Matrix3& tm) = 0;
  virtual Matrix3 GetObjectTM(TimeValue t) const = 0;
  virtual int NumKeys() const = 0;
  virtual TimeValue GetKeyTime(int index) const = 0;

  virtual WireColor GetWireColor() const = 0;
  virtual void SetWireColor(WireColor colour) = 0;
  virtual bool Selected() const = 0;
};
