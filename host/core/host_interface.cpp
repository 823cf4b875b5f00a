/*
 * Puts the host interface to work on one Scene: creation, selection, redraws and commands go
 * through a Host, and two file-level globals decide which host outside callers reach. InstallHost
 * stores a plain pointer, so whoever made the host still owns it and must keep it alive while it
 * is installed. A command goes to the command table first, and a redraw is the fallback for two
 * numbers. Reset and the destructor tell the clear listeners before they empty the scene, so that
 * order has to stay.
 */
#include "host/core/host_interface.h"

#include <algorithm>

#include "host/core/box_object.h"
#include "host/core/camera_object.h"
#include "host/core/files_being_written.h"
#include "host/core/wrapper_object.h"

namespace host {
namespace {

Host* g_current = nullptr;
bool g_available = true;

// theHold reaches whichever host is installed.
class HostHold final : public Hold {
 public:
  // Without a host both calls do nothing. The selection goes along because undoing a step restores
  // it.
  void Begin() override {
    if (Host* h = CurrentHost()) h->Undo().Begin(h->GetScene().GetSelection());
  }
  void Accept(const char* name) override {
    if (Host* h = CurrentHost()) h->Undo().Accept(name, h->GetScene().GetSelection());
  }
};

HostHold g_hold;

}  // namespace

Host::Host() {
  classes_.Register(GetCameraClassDesc());
  classes_.Register(GetBoxClassDesc());
  classes_.Register(GetWrapperClassDesc());
}

Host::~Host() {
  TellClearListeners();
  // Objects freed with the scene still find their host.
  scene_.Clear();
  if (g_current == this) g_current = nullptr;
}

SceneNode* Host::GetNodeByName(const char* name) {
  if (!name) return nullptr;
  return scene_.FindByName(name);
}

SceneNode* Host::CreateObjectNode(Object* object) {
  if (nodeFailure_.NextFails()) {
    scene_.KeepUntilReset(object);
    return nullptr;
  }
  return scene_.CreateNode(object);
}

Object* Host::CreateInstance(SClass_ID superClass, Class_ID classId) {
  // Asked before the failure switch, so an unregistered class does not use up one of the switch's
  // remaining successes.
  if (!classes_.Find(superClass, classId)) return nullptr;
  if (objectFailure_.NextFails()) return nullptr;
  return classes_.Create(superClass, classId, false);
}

void Host::SelectNode(SceneNode* handle, bool clearSelection) {
  // A handle that gives no Node selects nothing, but clearSelection still empties the selection.
  Node* node = scene_.Own(handle);
  if (clearSelection) scene_.GetSelection().Clear();
  // Checked after the clearing, so selecting the same node again with clearSelection set is not
  // counted as a repeat.
  if (node && scene_.GetSelection().Contains(node)) ++repeatedSelects_;
  if (node) scene_.GetSelection().Add(node);
}

void Host::RedrawViews(TimeValue t) {
  ++redraws_;
  // A copy: objects may rename or delete nodes while they are shown.
  for (Node* node : scene_.NodeList()) {
    // The copied list can still name a node that an earlier Display in this pass deleted.
    if (!node->IsInScene()) continue;
    if (Object* object = node->GetObjectRef()) object->Display(t, node);
  }
}

bool Host::CountMovieFrames(const char* path, int64_t* frames) {
  // The order matters: a null path must not become a std::string, and calling an empty
  // std::function throws.
  return path && frames && movieFrameCounter_ && movieFrameCounter_(path, frames);
}

int Host::NoteFileBeingWritten(const char* temporary, const char* target) {
  return host::NoteFileBeingWritten(temporary, target);
}

void Host::NoteFileBeingRenamed(int note) { host::NoteFileBeingRenamed(note); }

void Host::ForgetFileBeingWritten(int note) { host::ForgetFileBeingWritten(note); }

void Host::ExecuteCommand(int id) {
  if (commands_.Run(id)) return;
  if (id == kCommandRedraw || id == kCommandRedrawAfterCreate) RedrawViews(GetTime());
}

void Host::Reset() {
  TellClearListeners();
  scene_.Clear();
  classes_.ResetClassParams(true);
}

void Host::AddClearListener(SceneClearListener* listener) {
  if (listener && std::find(clearListeners_.begin(), clearListeners_.end(), listener) == clearListeners_.end())
    clearListeners_.push_back(listener);
}

void Host::RemoveClearListener(SceneClearListener* listener) { std::erase(clearListeners_, listener); }

void Host::TellClearListeners() {
  // Taken out first: a listener may add or remove listeners while it is told.
  std::vector<SceneClearListener*> told;
  // The member list is empty from here on, so a listener that adds itself again while told waits
  // for the next clearing.
  told.swap(clearListeners_);
  for (SceneClearListener* listener : told) listener->SceneClearing(*this);
}

void InstallHost(Host* host) { g_current = host; }
Host* CurrentHost() { return g_current; }
void SetInterfaceAvailable(bool available) { g_available = available; }

}  // namespace host

HostInterface* GetCOREInterface() { return host::g_available ? host::g_current : nullptr; }

int GetTicksPerFrame() {
  if (host::Host* h = host::CurrentHost()) return h->TicksPerFrame();
  return host::kTicksPerSecond / host::kDefaultFrameRate;
}

// HostHold looks up the current host on each call, so this reference stays usable when another
// host is installed.
Hold& theHold = host::g_hold;
