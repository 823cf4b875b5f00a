/*
 * Keeps track of the one object, utility or pending creation whose rollups are open, and closes
 * what was open before another takes its place. A creation runs from OpenCreatePanel through
 * MouseCreate or NonMouseCreate to FinishCreation or AbortCreation, and both of these line up the
 * next pending object through NextPending. The panel owns the pending object until it gets a node,
 * whereas the modified object belongs to the scene. Watch must therefore register with the host
 * before scene objects are held, so that SceneClearing can let go of them in time.
 */
#include "host/ui/command_panel.h"

#include <cmath>

#include "host/core/host_interface.h"
#include "host/ui/modal_loop.h"
#include "host/ui/rollup_pages.h"
#include "host/ui/viewport.h"
#include "host/ui/window_registry.h"

namespace host {

namespace {

// Bounds the loop in MouseCreate, so that an object which keeps answering CREATE_CONTINUE cannot
// hold it forever. The press counts as point 0, which leaves points 1 to 15 for the release.
constexpr int kMaxCreationPoints = 16;

// Steps down through any number of stacked wrappers. The result is null when the object is null or
// a wrapper has nothing beneath it.
Object* BeneathWrappers(Object* object) {
  while (object && object->SuperClassID() == WRAPPER_CLASS_ID) object = object->GetObjectBeneath();
  return object;
}

GeomObject* NewObjectOf(ClassDesc* desc) {
  Object* object = desc ? desc->Create(false) : nullptr;
  auto* geom = dynamic_cast<GeomObject*>(object);
  // The descriptor made something that is not a GeomObject. The caller will only see null, so it
  // has to be released here.
  if (object && !geom) object->DeleteThis();
  return geom;
}

}  // namespace

CommandPanel::~CommandPanel() {
  // A host that outlives the panel would otherwise keep a pointer to a destroyed listener.
  if (watched_) watched_->RemoveClearListener(this);
}

void CommandPanel::Watch(Host* host) {
  if (watched_ == host) {
    // Told once per clearing: ask again.
    if (host) host->AddClearListener(this);
    return;
  }
  if (watched_) {
    // Objects of the old host's scene get their EndEditParams while the panel is still registered
    // there, before the switch to the new host.
    CloseAll();
    watched_->RemoveClearListener(this);
  }
  watched_ = host;
  if (host) host->AddClearListener(this);
}

void CommandPanel::SceneClearing(Host& host) {
  // The notice uses up the registration, so the host is forgotten and the destructor will not try
  // to unregister from it. The next Watch registers afresh.
  if (watched_ == &host) watched_ = nullptr;
  CloseAll();
  ActiveViewport().SetClosestHit(nullptr);
}

TimeValue CommandPanel::GetTime() {
  HostInterface* core = GetCOREInterface();
  return core ? core->GetTime() : 0;
}

WindowHandle CommandPanel::GetMainWindow() { return MainWindow(); }

float CommandPanel::SnapAngle(float angle) {
  // With a step of 0.5, an angle of 0.7 is 1.4 steps and snaps to 0.5, while 0.8 is 1.6 steps and
  // snaps to 1.0. Halfway values round away from zero.
  if (angleSnap_ <= 0) return angle;
  return std::round(angle / angleSnap_) * angleSnap_;
}

WindowHandle CommandPanel::AddRollupPage(ModuleHandle module, int templateId, DialogProc proc, const char* title,
                                         intptr_t param) {
  if (!proc) return nullptr;
  WindowHandle page = CreateDialogWindow(module, templateId, MainWindow(), proc, param);
  if (!page) return nullptr;
  if (title) SetWindowText(page, title);
  AddRollupPageWindow(page);
  return page;
}

void CommandPanel::DeleteRollupPage(WindowHandle page) {
  RemoveRollupPageWindow(page);
  // The page leaves the rollup list first, so the list never holds a destroyed window. The check
  // covers a page whose window is already gone.
  if (IsWindow(page)) DestroyWindow(page);
}

bool CommandPanel::OpenCreatePanel(SClass_ID superClass, Class_ID classId) {
  Host* core = CurrentHost();
  ClassDesc* desc = core ? core->Classes().Find(superClass, classId) : nullptr;
  // An unknown class is refused before anything closes, so the open panels stay as they are. A
  // failure to make the object, further down, comes after they have closed.
  if (!desc) return false;
  // The panels close first: an object leaving them may hand its values on to the next of its class.
  CloseAll();
  Watch(core);
  GeomObject* object = NewObjectOf(desc);
  if (!object) return false;
  pending_ = object;
  pendingClass_ = desc;
  lastCreated_ = nullptr;
  // Set before BeginEditParams, so the object already counts as being created when it builds its
  // rollups.
  pending_->SetBeingCreated(true);
  pending_->BeginEditParams(this, BEGIN_EDIT_CREATE, nullptr);
  return true;
}

void CommandPanel::NextPending(GeomObject* previous) {
  // May be null when the class makes no further object. The create panel then has nothing pending,
  // and MouseCreate returns false until a panel is opened again.
  GeomObject* next = NewObjectOf(pendingClass_);
  pending_ = next;
  if (next) {
    next->SetBeingCreated(true);
    next->BeginEditParams(this, BEGIN_EDIT_CREATE, previous);
  }
}

void CommandPanel::FinishCreation(const Matrix3& tm) {
  HostInterface* core = GetCOREInterface();
  GeomObject* object = pending_;
  if (!core || !object) return;
  object->SetBeingCreated(false);
  SceneNode* node = core->CreateObjectNode(object);
  if (node) {
    node->SetName(core->MakeNameUnique(object->GetObjectName()).c_str());
    node->SetNodeTM(core->GetTime(), tm);
    core->SelectNode(node, true);
  }
  // Null when no node was made, so LastCreated never reports the node of an earlier creation.
  lastCreated_ = node;
  // The made object lets go of the rollups, which the next pending object of its class takes.
  object->EndEditParams(this, 0, nullptr);
  NextPending(object);
  core->RedrawViews(core->GetTime());
}

void CommandPanel::AbortCreation() {
  GeomObject* object = pending_;
  if (!object) return;
  object->EndEditParams(this, 0, nullptr);
  pending_ = nullptr;
  NextPending(object);
  // Deleted last, because NextPending passes the object to its successor's BeginEditParams as the
  // previous one.
  object->DeleteThis();
}

void CommandPanel::NonMouseCreate(const Matrix3& tm) { FinishCreation(tm); }

bool CommandPanel::MouseCreate(const DragAnswer& drag) {
  if (!pending_) return false;
  CreateMouseCallBack* callback = pending_->GetCreateMouseCallBack();
  if (!callback) return false;
  ViewExp* vpt = GetActiveViewport();
  const int flags = drag.shift ? MOUSE_SHIFT : 0;
  const IPoint2 press{drag.x0, drag.y0}, release{drag.x1, drag.y1};
  Matrix3 tm;
  // The callback fills tm, and the same matrix goes through every call, so what the press sets is
  // still there when FinishCreation places the node.
  int result = callback->proc(vpt, MOUSE_POINT, 0, flags, press, tm);
  // The move to the release position comes before point 1 is set there, as in a real drag. It is
  // skipped when the press alone already ended the creation.
  if (result == CREATE_CONTINUE) result = callback->proc(vpt, MOUSE_MOVE, 1, flags, release, tm);
  for (int point = 1; result == CREATE_CONTINUE && point < kMaxCreationPoints; ++point)
    result = callback->proc(vpt, MOUSE_POINT, point, flags, release, tm);
  // An object that still wants points after the release has the creation ended for it.
  if (result == CREATE_CONTINUE) result = callback->proc(vpt, MOUSE_ABORT, 0, flags, release, tm);
  // This also looks at the answer to MOUSE_ABORT: an object that replies CREATE_STOP to it is
  // kept, and any other answer drops it.
  if (result == CREATE_STOP)
    FinishCreation(tm);
  else
    AbortCreation();
  return true;
}

bool CommandPanel::MouseCreateFromOperator() {
  if (!pending_) return false;
  std::optional<DragAnswer> drag = CurrentOperator().Drag({"Drag to create " + pending_->GetObjectName()});
  // A cancelled drag leaves the pending object and its rollups in place for another try.
  return drag && MouseCreate(*drag);
}

bool CommandPanel::Modify(SceneNode* node) {
  HostInterface* core = GetCOREInterface();
  // Resolved before any panel closes, so a null node, or one whose object is not a GeomObject,
  // changes nothing.
  auto* object = dynamic_cast<GeomObject*>(BeneathWrappers(node ? node->GetObjectRef() : nullptr));
  if (!core || !object) return false;
  Watch(CurrentHost());
  CloseCreatePanel();
  CloseUtilityPanel();
  core->SelectNode(node, true);
  // The object's rollups are already open and stay so. The selection has still moved, which
  // matters when two nodes share one object.
  if (modified_ == object) return true;
  GeomObject* previous = modified_;
  if (previous) {
    // Objects of one class keep their rollups from one to the next.
    const bool sameClass = previous->ClassID() == object->ClassID();
    previous->EndEditParams(this, sameClass ? 0 : END_EDIT_REMOVEUI, object);
  }
  // The previous object has ended its editing by now and is handed to the new one, which can take
  // over rollups left open for the same class.
  modified_ = object;
  object->BeginEditParams(this, 0, previous);
  return true;
}

bool CommandPanel::OpenUtility(ClassDesc* desc) {
  auto* utility = dynamic_cast<UtilityObj*>(desc ? desc->Create(false) : nullptr);
  if (!utility) return false;
  // Create may return the same utility each time, so reopening the open one must not close and
  // rebuild its pages.
  if (utility_ == utility) return true;
  CloseAll();
  Watch(CurrentHost());
  utility_ = utility;
  utility_->BeginEditParams(this);
  return true;
}

void CommandPanel::CloseCreatePanel() {
  if (!pending_) {
    // The class can outlast its object when NextPending failed to make one, so it is cleared here
    // too.
    pendingClass_ = nullptr;
    return;
  }
  GeomObject* object = pending_;
  // The members are cleared before EndEditParams, so if the object calls back into the panel it
  // finds no pending creation and cannot be closed twice. The two close methods below keep the
  // same order.
  pending_ = nullptr;
  pendingClass_ = nullptr;
  object->EndEditParams(this, END_EDIT_REMOVEUI, nullptr);
  object->DeleteThis();
}

void CommandPanel::CloseModifyPanel() {
  if (!modified_) return;
  GeomObject* object = modified_;
  modified_ = nullptr;
  // Unlike a pending object, this one is used by a node in the scene, so it is only let go and not
  // deleted.
  object->EndEditParams(this, END_EDIT_REMOVEUI, nullptr);
}

void CommandPanel::CloseUtilityPanel() {
  if (!utility_) return;
  UtilityObj* utility = utility_;
  utility_ = nullptr;
  utility->EndEditParams(this);
}

void CommandPanel::CloseAll() {
  // A running pick mode ends first, while the object or utility in the panel is still open.
  ClearPickMode();
  CloseCreatePanel();
  CloseModifyPanel();
  CloseUtilityPanel();
  lastCreated_ = nullptr;
}

bool CommandPanel::Operate(const DialogAction& action, std::string* whyRefused) {
  bool done = OperateRollup(action, whyRefused);
  // Only an action that was carried out can have started a pick, so a refused one returns at once
  // with its reason.
  if (done) LetThePersonPick();
  return done;
}

CommandPanel& Panels() {
  // Built on the first call and kept until the program exits, so references to it stay valid while
  // the host runs.
  static CommandPanel panel;
  return panel;
}

}  // namespace host
