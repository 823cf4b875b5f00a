// A node of the host scene: a name, an object, a transform (possibly keyed), a wire colour.
#pragma once

#include <string>

#include "object.h"
#include "values.h"

class SceneNode {
 public:
  virtual ~SceneNode() = default;
  // The name as set, valid until the next SetName.
  virtual const char* GetName() const = 0;
  // Sets exactly that text; never made unique.
  virtual void SetName(const char* name) = 0;
  // The children in the host's order (the scene node list walks them from the last); null outside
  // 0 to NumberOfChildren() - 1.
  virtual int NumberOfChildren() const = 0;
  virtual SceneNode* GetChildNode(int index) const = 0;
  // The parent, null for the root.
  virtual SceneNode* GetParentNode() const = 0;
  virtual bool IsRootNode() const = 0;

  // The top of the node's object stack (possibly a wrapping layer).
  virtual Object* GetObjectRef() const = 0;
  // Replaces the node's object; the node takes ownership of the new one. The old one stays alive until
  // the scene is reset (callers may still hold it), or lives on beneath the new one if that wraps it.
  virtual void SetObjectRef(Object* object) = 0;

  // The node's world transform at t: a key exactly at its own time, interpolated between keys
  // (position linearly, rotation spherically).
  virtual Matrix3 GetNodeTM(TimeValue t) const = 0;
  // With animate mode on: makes or replaces a key at t. Off: no key; a keyed node's animation moves
  // so that it has this transform at t.
  virtual void SetNodeTM(TimeValue t, const Matrix3& tm) = 0;
  // The transform from the object's space to the world at t (the node transform; nodes have no offset).
  virtual Matrix3 GetObjectTM(TimeValue t) const = 0;
  // The transform keys in time order; GetKeyTime is 0 outside 0 to NumKeys() - 1.
  virtual int NumKeys() const = 0;
  virtual TimeValue GetKeyTime(int index) const = 0;

  // The colour the node is drawn in; a new node takes the next of a fixed cycle.
  virtual WireColor GetWireColor() const = 0;
  virtual void SetWireColor(WireColor colour) = 0;
  // True while the node is in the selection.
  virtual bool Selected() const = 0;
};
