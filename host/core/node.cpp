#include "host/core/node.h"

#include <cstring>

#include "host/core/scene.h"
#include "host/core/wrapper_object.h"

namespace host {

Node::~Node() {
  if (object_) object_->DeleteThis();
}

void Node::SetName(const char* name) { scene_->Rename(this, name ? name : ""); }

SceneNode* Node::GetChildNode(int index) const {
  if (index < 0 || index >= NumberOfChildren()) return nullptr;
  return children_[index];
}

void Node::SetObjectRef(Object* object) {
  if (object == object_) return;
  NoteSceneEdit();
  scene_->Reclaim(object);
  if (object_) {
    // The old object may now sit beneath the new one (a new wrapping layer); otherwise the scene keeps
    // it until reset, since callers may still hold it. A layer taken off gives up what it wrapped.
    bool wrapped = false;
    for (Object* o = object; o && !wrapped; o = o->GetObjectBeneath()) wrapped = o == object_;
    if (!wrapped) {
      for (Object* o = object_; o; o = o->GetObjectBeneath()) {
        auto* layer = dynamic_cast<WrapperObject*>(o);
        if (layer && layer->GetObjectBeneath() == object) {
          layer->ReleaseObjectBeneath();
          break;
        }
      }
      scene_->KeepUntilReset(object_);
    }
  }
  object_ = object;
}

bool Node::HoldsCamera() const {
  Object* object = object_;
  for (int depth = 0; object && object->SuperClassID() == WRAPPER_CLASS_ID && depth < 64; ++depth) {
    Object* beneath = object->GetObjectBeneath();
    if (!beneath) break;
    object = beneath;
  }
  return object && object->SuperClassID() == CAMERA_CLASS_ID;
}

void Node::SetNodeTM(TimeValue t, const Matrix3& tm) {
  const bool animate = scene_->Time().animateMode;
  // Objects that keep their node in place set it at every update: that is no edit.
  if (!animate && track_.Keys().empty() && std::memcmp(&track_.Constant(), &tm, sizeof tm) == 0) return;
  if (!HoldsCamera()) NoteSceneEdit();
  track_.Set(t, tm, animate);
}

void Node::SetWireColor(WireColor colour) {
  if (colour != colour_) NoteSceneEdit();
  colour_ = colour;
}

TransformTrack& Node::Track() {
  if (!HoldsCamera()) NoteSceneEdit();
  return track_;
}

TimeValue Node::GetKeyTime(int index) const {
  if (index < 0 || index >= NumKeys()) return 0;
  return track_.Keys()[index].time;
}

}  // namespace host
