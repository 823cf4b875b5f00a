/*
 * Implements the objects behind Gates and Passes, which share all their code and differ through a
 * constant info record. Each info record points to a changeable class state, which holds the open
 * rollups, the defaults for new objects and the keyboard values. The constructor copies the
 * defaults into the object's parameter block, editing attaches the shared rollups to that block,
 * and the end of editing writes most values back as the next defaults. The display marker is built
 * from the block's size and the class's length factor.
 */
#include "plugin/objects/gate_pass_object.h"

#include "plugin/objects/gate_pass_rollups.h"
#include "plugin/objects/marker_mesh.h"
#include "plugin/scene/param_tables.h"
#include "plugin/settings/settings.h"

namespace skelvane {

namespace {

GatePassClassState gateClassState = BuiltInGatePassClassState();
GatePassClassState passClassState = BuiltInGatePassClassState();

constexpr int kGatePassBlockVersion = 1;

}  // namespace

// The record is constant but the state it points to is not. All Gates reach one state and all
// Passes the other, so a default edited on a Gate leaves Passes alone.
const GatePassClassInfo kGateClassInfo = {
    "Gate", GATE_CLASS_ID, "Gate Parameters", "Gate Keyboard Entry", kGateMarkerLength, &gateClassState};
const GatePassClassInfo kPassClassInfo = {
    "Pass", PASS_CLASS_ID, "Pass Parameters", "Pass Keyboard Entry", kPassMarkerLength, &passClassState};

GatePassClassState BuiltInGatePassClassState() {
  // A fresh record is read instead of theSettings, so values loaded from the settings file cannot
  // get in here.
  const Settings builtIn;
  GatePassClassState state;
  state.defaultSpeed = builtIn.gatePassSpeed;
  state.defaultDisplaySize = builtIn.gatePassSize;
  return state;
}

// Only the values are reset. The rollup pointers, ip and the creation callback stay as they are,
// and existing objects keep what is in their own blocks.
void ResetGatePassClass(const GatePassClassInfo& info) {
  GatePassClassState& state = *info.state;
  state.defaultSpeed = theSettings.gatePassSpeed;
  state.defaultForcedPitch = 0;
  state.defaultTensionBackward = 0;
  state.defaultTensionForward = 0;
  state.defaultDisplaySize = theSettings.gatePassSize;
  state.keyboardPosition = Point3();
}

// Keyboard entry values. Other indices are ignored but accepted; integers are never accepted.

bool KeyboardEntryParams::SetValue(int index, TimeValue, float value) {
  // The value goes into the class state, so it is shared by the whole class and also becomes the
  // display size of the next object constructed.
  if (index == 1) state_->defaultDisplaySize = value;
  return true;
}

bool KeyboardEntryParams::SetValue(int, TimeValue, int) { return false; }

bool KeyboardEntryParams::SetValue(int index, TimeValue, const Point3& value) {
  if (index == 0) state_->keyboardPosition = value;
  return true;
}

// For other indices the caller's value stays untouched although the result is true. The interval
// is left alone too, since these values do not change with time.
bool KeyboardEntryParams::GetValue(int index, TimeValue, float& value, Interval&) {
  if (index == 1) value = state_->defaultDisplaySize;
  return true;
}

bool KeyboardEntryParams::GetValue(int, TimeValue, int&, Interval&) { return false; }

bool KeyboardEntryParams::GetValue(int index, TimeValue, Point3& value, Interval&) {
  if (index == 0) value = state_->keyboardPosition;
  return true;
}

// The object.

GatePassObject::GatePassObject(const GatePassClassInfo& info) : keyboardEntry(info.state), info_(info) {
  // The block has to be attached first, because the SetValue calls below go through pblock.
  MakeRefByID(Interval::Forever(), 0, CreateTableBlock(GatePassParamTable(), kGatePassBlockVersion));
  const GatePassClassState& state = *info.state;
  pblock->SetValue(kGatePassSpeed, 0, state.defaultSpeed);
  pblock->SetValue(kGatePassForcedPitch, 0, state.defaultForcedPitch);
  pblock->SetValue(kGatePassTensionBackward, 0, state.defaultTensionBackward);
  pblock->SetValue(kGatePassTensionForward, 0, state.defaultTensionForward);
  pblock->SetValue(kGatePassDisplaySize, 0, state.defaultDisplaySize);
}

// The clone has already been constructed with a block of class defaults; this puts a copy of the
// source's block in its place. Resetting ivalid keeps the validity of the earlier block from being
// carried over.
void GatePassObject::CopyBlockInto(GatePassObject& clone) const {
  clone.ReplaceReference(0, pblock->Clone());
  clone.ivalid = Interval();
}

Object* GateObject::Clone() const {
  auto* clone = new GateObject();
  CopyBlockInto(*clone);
  return clone;
}

Object* PassObject::Clone() const {
  auto* clone = new PassObject();
  CopyBlockInto(*clone);
  return clone;
}

// The rollups belong to the class and outlive the editing of a single object. If both are open
// they are pointed at this object; otherwise the missing ones are created, the keyboard rollup
// only while creating. Opening an existing object with no rollups therefore gives the parameter
// rollup alone.
void GatePassObject::BeginEditParams(IObjParam* ip, int flags, GeomObject* prev) {
  SimpleObject::BeginEditParams(ip, flags, prev);
  GatePassClassState& state = ClassState();
  state.ip = ip;
  if (state.parameterRollup && state.keyboardRollup) {
    // Each object has its own keyboardEntry, though all of them reach the same class values. The
    // rollup must let go of the previous object's member, which disappears with that object.
    state.keyboardRollup->SetParamArray(&keyboardEntry);
    state.parameterRollup->SetParamBlock(pblock);
  } else {
    if ((flags & BEGIN_EDIT_CREATE) && !state.keyboardRollup) state.keyboardRollup = CreateKeyboardRollup(*this, ip);
    // Moving from one object of the class to the next keeps the one parameter rollup there is.
    if (state.parameterRollup)
      state.parameterRollup->SetParamBlock(pblock);
    else
      state.parameterRollup = CreateParameterRollup(*this, ip);
  }
  // The dialog procedures hold a reference to one object, so new ones are set each time; a kept
  // one would still act on the object edited before.
  if (state.parameterRollup) state.parameterRollup->SetUserDlgProc(NewParameterRollupProc(*this));
  if (state.keyboardRollup) state.keyboardRollup->SetUserDlgProc(NewKeyboardRollupProc(*this));
}

void GatePassObject::EndEditParams(IObjParam* ip, int flags, GeomObject* next) {
  SimpleObject::EndEditParams(ip, flags, next);
  GatePassClassState& state = ClassState();
  state.ip = nullptr;
  // Without this flag the rollups stay open for the next object's BeginEditParams to take over.
  // With it the pointers must become null, since that method takes a non-null pointer for an open
  // rollup.
  if (flags & END_EDIT_REMOVEUI) {
    if (state.keyboardRollup) DestroyCPParamMap(state.keyboardRollup);
    if (state.parameterRollup) DestroyCPParamMap(state.parameterRollup);
    state.keyboardRollup = nullptr;
    state.parameterRollup = nullptr;
  }
  // The next object of the class starts with what was last edited here; its display size excepted.
  TimeValue t = ip ? ip->GetTime() : 0;
  // These defaults feed the constructor: after a Gate's speed is edited to 5, the next new Gate
  // starts at 5.
  pblock->GetValue(kGatePassSpeed, t, state.defaultSpeed);
  pblock->GetValue(kGatePassForcedPitch, t, state.defaultForcedPitch);
  pblock->GetValue(kGatePassTensionBackward, t, state.defaultTensionBackward);
  pblock->GetValue(kGatePassTensionForward, t, state.defaultTensionForward);
}

CreateMouseCallBack* GatePassObject::GetCreateMouseCallBack() {
  // The callback is shared by the class, so it has to be aimed at this object before it is handed
  // out.
  ClassState().createCallBack.object = this;
  return &ClassState().createCallBack;
}

bool GatePassObject::CanConvertToType(Class_ID classId) {
  if (classId == triObjectClassID) return true;
  if (classId == patchObjectClassID) return false;
  return SimpleObject::CanConvertToType(classId);
}

void GatePassObject::BuildMesh(TimeValue t) {
  float size = 0;
  // Passing ivalid lets the block narrow it to the time span in which this size holds.
  pblock->GetValue(kGatePassDisplaySize, t, size, &ivalid);
  BuildMarkerMesh(mesh, size, info_.markerLength);
}

void GatePassObject::UpdateUI() {
  if (ClassState().parameterRollup) ClassState().parameterRollup->Invalidate();
}

std::string GatePassObject::GetParamName(int index) { return ParamName(GatePassParamTable(), index); }

ParamDimension* GatePassObject::GetParamDimension(int index) {
  auto table = GatePassParamTable();
  // The range test comes before the table access, so an index outside the table gives the default
  // dimension instead of a read past the end.
  bool world = index >= 0 && index < static_cast<int>(table.size()) && table[index].worldUnits;
  return world ? stdWorldDim : defaultDim;
}

void GatePassObject::CreateFromKeyboard() {
  GatePassClassState& state = ClassState();
  // Only a pending object takes the keyboard length; one that is already finished keeps its size.
  // A mouse-made object takes its size from the settings instead.
  if (IsBeingCreated()) pblock->SetValue(kGatePassDisplaySize, 0, state.defaultDisplaySize);
  Matrix3 tm;
  tm.IdentityMatrix();
  tm.SetTrans(state.keyboardPosition);
  suspendSnap = false;
  // Without an open rollup there is no ip, and no node is made.
  if (state.ip) state.ip->NonMouseCreate(tm);
}

}  // namespace skelvane
