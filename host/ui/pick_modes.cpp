// The viewport's pick mode, and the person's clicks while it runs.
#include <string>

#include "host/core/host_interface.h"
#include "host/ui/command_panel.h"
#include "host/ui/viewport.h"

namespace host {

namespace {

// Caps the answers one call of LetThePersonPick asks for, refused points and unknown names
// included, so a mode that never ends cannot keep the loop running.
constexpr int kMaxClicksPerPick = 100;

// The point on the screen over the node's position.
IPoint2 ScreenPointOf(SceneNode* node, ViewExp* vpt, TimeValue t) {
  return vpt->ScreenPoint(node->GetNodeTM(t).GetTrans());
}

}  // namespace

// Ends the running mode before entering the next, so ExitMode of the old comes before EnterMode of
// the new. Setting the running mode again does nothing, and null just ends it.
void CommandPanel::SetPickMode(PickModeCallback* mode) {
  if (pickMode_ == mode) return;
  ClearPickMode();
  pickMode_ = mode;
  if (mode) mode->EnterMode(this);
}

// The field is emptied before ExitMode runs, so a callback that calls back into here finds no mode
// and is not exited twice.
void CommandPanel::ClearPickMode() {
  PickModeCallback* mode = pickMode_;
  pickMode_ = nullptr;
  if (mode) mode->ExitMode(this);
}

// While ClickNode has set aimedAt_, geometry is ignored and only the filter decides. Otherwise
// nodes with a GeomObject are hit-tested at the current time. A null filter accepts every node.
SceneNode* CommandPanel::PickNode(ViewExp* vpt, IPoint2 screen, PickNodeCallback* filter) {
  auto* view = dynamic_cast<Viewport*>(vpt);
  SceneNode* found = nullptr;
  if (aimedAt_) {
    if (!filter || filter->Filter(aimedAt_)) found = aimedAt_;
  } else if (Host* core = CurrentHost()) {
    // Of the nodes under the point, the one whose own point shows nearest to it: meshes that overlap on
    // the screen leave the click to the node it was aimed at.
    const TimeValue t = core->GetTime();
    long long nearest = 0;
    for (Node* node : core->GetScene().NodeList()) {
      auto* object = dynamic_cast<GeomObject*>(node->GetObjectRef());
      if (!object || (filter && !filter->Filter(node))) continue;
      // A fresh copy for each node, because HitTest gets a non-const pointer and the distance
      // below needs the original point.
      IPoint2 point = screen;
      if (!object->HitTest(t, node, HITTYPE_POINT, 0, HIT_ABORTONHIT, &point, vpt)) continue;
      const IPoint2 at = ScreenPointOf(node, vpt, t);
      const long long dx = at.x - screen.x, dy = at.y - screen.y, distance = dx * dx + dy * dy;
      // Squared pixels suffice for comparing: offsets 3 and 4 give 25 and beat 0 and 6 with 36.
      // The strict test keeps the earlier node on a tie.
      if (!found || distance < nearest) {
        found = node;
        nearest = distance;
      }
    }
  }
  // A miss stores null, so no earlier hit stays behind for ClickAt to read.
  if (view) view->SetClosestHit(found);
  return found;
}

bool CommandPanel::ClickNode(SceneNode* node) {
  PickModeCallback* mode = pickMode_;
  if (!mode || !node) return false;
  ViewExp* vpt = GetActiveViewport();
  // Set only around HitTest, so later clicks go by geometry again.
  aimedAt_ = node;
  const bool hit = mode->HitTest(this, vpt, ScreenPointOf(node, vpt, GetTime()), 0);
  aimedAt_ = nullptr;
  if (!hit) return false;
  // Pick may itself have set or cleared the mode; the comparison keeps a newly set one from being
  // ended here.
  if (mode->Pick(this, vpt) && pickMode_ == mode) ClearPickMode();
  return true;
}

bool CommandPanel::ClickAt(IPoint2 screen, SceneNode** taken) {
  PickModeCallback* mode = pickMode_;
  if (!mode) return false;
  ViewExp* vpt = GetActiveViewport();
  // Cleared first, so a mode whose HitTest records no hit does not report the node of an earlier
  // click.
  ActiveViewport().SetClosestHit(nullptr);
  if (!mode->HitTest(this, vpt, screen, 0)) return false;
  // Read before Pick, which may run further hit tests.
  SceneNode* node = vpt->GetClosestHit();
  if (mode->Pick(this, vpt) && pickMode_ == mode) ClearPickMode();
  if (taken) *taken = node;
  return true;
}

// True means that a mode received the click, not that it ended.
bool CommandPanel::RightClick() {
  PickModeCallback* mode = pickMode_;
  if (!mode) return false;
  if (mode->RightClick(this, GetActiveViewport()) && pickMode_ == mode) ClearPickMode();
  return true;
}

// An answer is read as a right click first, then as a point, then as a node name. The loop ends
// when the mode does.
void CommandPanel::LetThePersonPick() {
  for (int click = 0; pickMode_ && click < kMaxClicksPerPick; ++click) {
    PickAnswer answer = CurrentOperator().PickNode({"Pick a node"});
    if (answer.rightClick) {
      if (RightClick()) CurrentOperator().PickTaken(answer);
      continue;
    }
    if (answer.at) {
      SceneNode* taken = nullptr;
      const std::string where = "pick at " + std::to_string(answer.at->x) + " " + std::to_string(answer.at->y);
      if (!ClickAt(*answer.at, &taken)) {
        CurrentOperator().Note(where + ": nothing there is accepted");
      } else if (taken) {
        // The record names the node that was hit as well as the point, which the answer alone did
        // not tell.
        PickAnswer took(false, taken->GetName());
        took.at = answer.at;
        CurrentOperator().PickTaken(took);
      }
      continue;
    }
    HostInterface* core = GetCOREInterface();
    SceneNode* node = core ? core->GetNodeByName(answer.node.c_str()) : nullptr;
    if (!node) {
      CurrentOperator().Note("pick " + answer.node + ": no such node");
      continue;
    }
    if (ClickNode(node))
      CurrentOperator().PickTaken(answer);
    else
      CurrentOperator().Note("pick " + answer.node + ": not accepted");
  }
  // A person who keeps clicking where nothing can be picked gives up.
  if (pickMode_) RightClick();
}

}  // namespace host
