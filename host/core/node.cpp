#include "host/core/node.h"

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

void Node::SetNodeTM(TimeValue t, const Matrix3& tm) { track_.Set(t, tm, scene_->Time().animateMode); }

TimeValue Node::GetKeyTime(int index) const {
  if (index < 0 || index >= NumKeys()) return 0;
  return track_.Keys()[index].time;
}

}  // namespace host
