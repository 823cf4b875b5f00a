/*
 * Carries a Rail through its life: building its parameter block, cloning, saving and loading its
 * links and frame count, and showing its rollup while it is edited. Parameter values live in
 * pblock, whereas links and state belong to the object and go through Save and Load. What the
 * Rails share sits in theRailClass: the host's edit interface, the Rail being edited and a single
 * rollup that passes from one Rail to the next. BeginEditParams and EndEditParams therefore work
 * as a pair, and the destructor withdraws a dying Rail from that shared state.
 */
#include "plugin/scene/rail_object.h"

#include <cstring>

#include "plugin/scene/object_chunks.h"
#include "plugin/scene/rail_rollup.h"
#include "plugin/settings/settings.h"

RailClassState theRailClass;

namespace {

constexpr int kRailBlockVersion = 1;

// Anything not listed is an Int, so a new float parameter has to be added here or its entry will
// not match the float values the constructor sets.
ParamType RailParamType(int index) {
  switch (index) {
    case kRailFromTension:
    case kRailToTension:
    case kRailRadius:
    case kRailSegmentationValue:
    case kRailDefaultTension:
    case kRailForcedRollStart:
    case kRailForcedRollEnd:
    case kRailForcedRollPeakAt:
    case kRailForcedRollPeakAngle:
      return ParamType::Float;
    default:
      return ParamType::Int;
  }
}

IParamBlock* NewRailBlock() {
  ParamBlockEntry entries[kRailParamCount];
  // The loop counter is both position and id, so the kRail constants can address the block
  // directly.
  for (int i = 0; i < kRailParamCount; ++i) entries[i] = {RailParamType(i), false, i};
  return CreateParameterBlock(entries, kRailParamCount, kRailBlockVersion);
}

}  // namespace

RailObject::RailObject() {
  MakeRefByID(Interval::Forever(), 0, NewRailBlock());
  // The block has to be made reference 0 before pblock is read here.
  IParamBlock* b = pblock;
  b->SetValue(kRailRefreshSelected, 0, 1);
  b->SetValue(kRailFromForward, 0, 1);
  b->SetValue(kRailFromCap, 0, 0);
  // The literal's type picks the SetValue overload: 0.0f for a Float entry, plain 0 for an Int
  // one, in step with RailParamType.
  b->SetValue(kRailFromTension, 0, 0.0f);
  b->SetValue(kRailToForward, 0, 0);
  b->SetValue(kRailToCap, 0, 0);
  b->SetValue(kRailToTension, 0, 0.0f);
  // Copied from theSettings at creation; a later change of the settings does not alter this Rail's
  // block.
  b->SetValue(kRailRadius, 0, theSettings.railRadius);
  b->SetValue(kRailSides, 0, static_cast<int>(theSettings.railSides));
  b->SetValue(kRailSegmentationType, 0, static_cast<int>(theSettings.segmentationType));
  b->SetValue(kRailSegmentationValue, 0, theSettings.segmentationValue);
  b->SetValue(kRailDefaultTension, 0, 1.0f);
  b->SetValue(kRailGravitationExcluded, 0, 0);
  b->SetValue(kRailForwardCamera, 0, 1);
  b->SetValue(kRailBackwardCamera, 0, 1);
  b->SetValue(kRailForcedRollOn, 0, 0);
  b->SetValue(kRailForcedRollStart, 0, 0.1f);
  b->SetValue(kRailForcedRollEnd, 0, 0.9f);
  b->SetValue(kRailForcedRollPeakAt, 0, 0.5f);
  b->SetValue(kRailForcedRollPeakAngle, 0, 30.0f);
  state = RailState();
}

RailObject::~RailObject() {
  // The pick mode and the editing pointer may still refer to this Rail, so both let go before it
  // disappears.
  theRailClass.pickMode.Forget(this);
  if (theRailClass.editing == this) theRailClass.editing = nullptr;
  mesh.FreeAll();
}

Object* RailObject::Clone() const {
  auto* clone = new RailObject();
  // The constructor has already given the clone a block of defaults; this puts a duplicate of this
  // Rail's block in its place, so that editing one does not change the other.
  clone->ReplaceReference(0, pblock->Clone());
  return clone;
}

bool RailObject::Save(ChunkWriter& writer) {
  // The slots go out as the raw bytes of the struct, so the size and order of RailLinks are part
  // of the file format and Load depends on them.
  WriteChunk(writer, kLinksChunk, &links, sizeof links);
  WriteInt32Chunk(writer, kFramesChunk, &state.frames, 1);
  return true;
}

IOResult RailObject::Load(ChunkReader& reader) {
  // Cleared first so that a file without a links chunk leaves empty slots rather than old names.
  // The valid flag drops as well, since whatever was worked out from the earlier links no longer
  // applies.
  links = RailLinks();
  state.valid = false;
  IOResult result = IOResult::Ok;
  // OpenChunk failing is the normal end of the data and leaves result at Ok. A failed read does
  // set result, which ends the loop and is returned.
  while (result == IOResult::Ok && reader.OpenChunk() == IOResult::Ok) {
    uint32_t read = 0;
    switch (reader.CurChunkID()) {
      case kLinksChunk:
        result = reader.Read(&links, sizeof links, &read);
        break;
      case kFramesChunk:
        result = ReadInt32s(reader, &state.frames, 1);
        break;
      // A chunk with an unknown id is passed over, and its closing below moves on to the next.
      default:
        break;
    }
    // Reached after a failed read too, so that every opened chunk is closed.
    reader.CloseChunk();
  }
  // A slot of the file may lack its terminator; names never run past their slot.
  for (auto& slot : links.slots) slot[kLinkSlotSize - 1] = '\0';
  return result;
}

void RailObject::BeginEditParams(IObjParam* ip, int, GeomObject*) {
  theRailClass.ip = ip;
  theRailClass.editing = this;
  // A rollup left standing by the previous Rail is pointed at this block instead of being built
  // again.
  if (theRailClass.rollup)
    theRailClass.rollup->SetParamBlock(pblock);
  else
    theRailClass.rollup = CreateRailRollup(*this, ip);
  // The dialog procedure is bound to one Rail, so a reused rollup needs a new one as well;
  // otherwise it would go on serving the Rail edited before.
  if (theRailClass.rollup) theRailClass.rollup->SetUserDlgProc(NewRailRollupProc(*this));
}

void RailObject::EndEditParams(IObjParam*, int flags, GeomObject*) {
  theRailClass.ip = nullptr;
  theRailClass.editing = nullptr;
  // Without END_EDIT_REMOVEUI the rollup stays for the next BeginEditParams. When it is destroyed,
  // the pointer is cleared so that the next edit builds a new one.
  if ((flags & END_EDIT_REMOVEUI) && theRailClass.rollup) {
    DestroyCPParamMap(theRailClass.rollup);
    theRailClass.rollup = nullptr;
  }
}

void RailObject::UpdateForNode(TimeValue t, SceneNode* node) { UpdateRailForNode(this, t, node); }

void RailObject::LinkPicked() {
  ShowRailNames(this);
  RefreshRail(this);
}

// The strings stand in index order, so 7 gives "Radius". A new parameter needs its string here
// too: a missing one would leave a null at the end of the array, from which GetParamName cannot
// build a std::string.
const char* RailParamName(int index) {
  static const char* const kNames[kRailParamCount] = {"",
                                                      "From-Forward",
                                                      "From-Cap",
                                                      "From-Tension",
                                                      "To-Forward",
                                                      "To-Cap",
                                                      "To-Tension",
                                                      "Radius",
                                                      "Sides",
                                                      "Segmentation type",
                                                      "Segmetation parameter",
                                                      "Default Tension",
                                                      "Gravitation excluded",
                                                      "Create Forward camera",
                                                      "Create Backward Camera",
                                                      "Use Forced Roll",
                                                      "Forced Roll starts",
                                                      "Forced Roll ends",
                                                      "Forced Roll Peak location",
                                                      "Forced Roll Peak angle"};
  return index >= 0 && index < kRailParamCount ? kNames[index] : "";
}

std::string RailObject::GetParamName(int index) { return RailParamName(index); }
