/*
 * Keeps a Rail's parameters, links and state together and turns them into the curve and mesh the
 * host draws. An update goes from UpdateRailForNode through UpdateLinkedNode to RecomputeRail,
 * which has BuildRailPath resolve the links and copy the parameters onto a trajectory, then builds
 * the mesh from that. The flag state.valid steers this: a parameter change, a load or a refresh
 * clears it, and RecomputeRail sets it again once a mesh is built. The rollup's open object and
 * pick mode live in theRailClass, which a Rail must leave before it is destroyed.
 */
#include "plugin/objects/rail_object.h"

#include <cstring>

#include "plugin/objects/marker_mesh.h"
#include "plugin/objects/object_chunks.h"
#include "plugin/objects/rail_rollup.h"
#include "plugin/scene/param_tables.h"
#include "plugin/settings/settings.h"
#include "plugin/trajectory/rail_trajectory.h"
#include "plugin/trajectory/rail_tube.h"

namespace skelvane {

LinkedClassState theRailClass;

namespace {

constexpr int kRailBlockVersion = 1;

}  // namespace

RailObject::RailObject() {
  // Reference 0 is the parameter block, so pblock must be made here before the defaults can be
  // written through it.
  MakeRefByID(Interval::Forever(), 0, CreateTableBlock(RailParamTable(), kRailBlockVersion));
  SetTableDefaults(pblock, RailParamTable());
  state = RailState();
}

RailObject::~RailObject() {
  // The class state may still point at this Rail as the one being edited or picked for, so it has
  // to let go while the object is whole.
  ForgetLinkedObject(theRailClass, this);
  mesh.FreeAll();
}

Object* RailObject::Clone() const {
  auto* clone = new RailObject();
  // Swaps the default block the constructor made for a copy of this one, so that later edits of
  // either Rail leave the other alone.
  clone->ReplaceReference(0, pblock->Clone());
  return clone;
}

bool RailObject::Save(ChunkWriter& writer) {
  // The struct goes out as raw bytes, so its layout is the file format. Changing the slot size or
  // count changes sizeof links, and Load then gets an error for older files, because the chunk
  // must have exactly that size.
  WriteChunk(writer, kLinksChunk, &links, sizeof links);
  WriteInt32Chunk(writer, kFramesChunk, &state.frames, 1);
  return true;
}

IOResult RailObject::Load(ChunkReader& reader) {
  // Emptied first, so that a file without a links chunk leaves no names from before.
  links = RailLinks();
  state.valid = false;
  IOResult result = ReadChunks(reader, [&](uint16_t id) {
    switch (id) {
      case kLinksChunk:
        return ReadWholeChunk(reader, &links, sizeof links);
      case kFramesChunk:
        return ReadInt32s(reader, &state.frames, 1);
      default:
        return IOResult::Ok;
    }
  });
  // A slot of the file may lack its terminator; names never run past their slot.
  for (auto& slot : links.slots) slot[kLinkSlotSize - 1] = '\0';
  // Returned only after the slots are terminated, since a read that failed part way may have
  // filled some of them.
  return result;
}

void RailObject::BeginEditParams(IObjParam* ip, int, GeomObject*) {
  BeginLinkedEdit(theRailClass, *this, ip, CreateRailRollup, NewRailRollupProc);
}

void RailObject::EndEditParams(IObjParam*, int flags, GeomObject*) { EndLinkedEdit(theRailClass, flags); }

void RailObject::UpdateForNode(TimeValue t, SceneNode* node) { UpdateRailForNode(this, t, node); }

void RailObject::LinkPicked() {
  // Links are not in the parameter block, so no parameter change announces the new name; the
  // fields and the mesh are brought up to date by hand.
  ShowRailNames(this);
  RefreshRail(this);
}

std::string RailObject::GetParamName(int index) { return ParamName(RailParamTable(), index); }

namespace {

constexpr float kMinNumberSegmentation = 3.0f;
constexpr float kMinSegmentationValue = 0.1f;
constexpr float kMinRadius = 0.001f;

// Reads at time 0 whatever time the update runs for. When the block gives no value, the fallback
// is returned even if the call wrote to value.
int ReadInt(IParamBlock* block, int index, int fallback) {
  int value = fallback;
  return block->GetValue(index, 0, value) ? value : fallback;
}

float ReadFloat(IParamBlock* block, int index, float fallback) {
  float value = fallback;
  return block->GetValue(index, 0, value) ? value : fallback;
}

// Both parts are needed: a shape with a name but 0 points counts as unset, and the Rail gets the
// plain tube.
bool RailShapeSet(const RailShape& shape) { return shape.name[0] != '\0' && shape.pointCount != 0; }

}  // namespace

std::unique_ptr<Trajectory> BuildRailPath(RailObject* rail, int32_t* start, int32_t* end) {
  char gates[2][kLinkSlotSize];
  // ResolveRail may rewrite the links, so the two gate slots are copied first and compared after.
  // The comparison comes before the failure return, so a rewritten gate name shows in the rollup
  // even when the Rail does not resolve.
  std::memcpy(gates, rail->links.slots, sizeof gates);
  ResolvedRail resolved;
  bool ok = ResolveRail(rail->links, &resolved, start, end);
  if (std::memcmp(gates, rail->links.slots, sizeof gates) != 0) ShowRailNames(rail);
  if (!ok) return nullptr;

  IParamBlock* b = rail->pblock;
  int fromForward = ReadInt(b, kRailFromForward, 0);
  float fromTension = ReadFloat(b, kRailFromTension, 1.0f);
  int toForward = ReadInt(b, kRailToForward, 0);
  float toTension = ReadFloat(b, kRailToTension, 1.0f);
  float defaultTension = ReadFloat(b, kRailDefaultTension, 1.0f);
  std::unique_ptr<Trajectory> path =
      BuildRailTrajectory(resolved.nodes, fromForward != 0, toForward != 0, defaultTension, fromTension, toTension);
  if (!path) return nullptr;

  Trajectory& p = *path;
  p.fromCap = ReadInt(b, kRailFromCap, 0) != 0;
  p.toCap = ReadInt(b, kRailToCap, 0) != 0;
  // The path's own value is the fallback here and below, so a parameter the block cannot give
  // leaves the trajectory's default in place.
  p.radius = ReadFloat(b, kRailRadius, p.radius);
  p.sides = ReadInt(b, kRailSides, p.sides);
  p.segmentationType = static_cast<SegmentationType>(ReadInt(b, kRailSegmentationType, 2));
  p.segmentationValue = ReadFloat(b, kRailSegmentationValue, p.segmentationValue);
  p.gravitationExcluded = ReadInt(b, kRailGravitationExcluded, 0) != 0;
  p.forwardCamera = ReadInt(b, kRailForwardCamera, 1) != 0;
  p.backwardCamera = ReadInt(b, kRailBackwardCamera, 1) != 0;
  p.forcedRoll.on = ReadInt(b, kRailForcedRollOn, 0) != 0;
  p.forcedRoll.start = ReadFloat(b, kRailForcedRollStart, p.forcedRoll.start);
  p.forcedRoll.end = ReadFloat(b, kRailForcedRollEnd, p.forcedRoll.end);
  p.forcedRoll.peakAt = ReadFloat(b, kRailForcedRollPeakAt, p.forcedRoll.peakAt);
  p.forcedRoll.peakAngle = ReadFloat(b, kRailForcedRollPeakAngle, p.forcedRoll.peakAngle);

  // The parameters keep their values; only the path is held to what the mesh can be built from.
  if (p.segmentationType == SegmentationType::Number) {
    // A count of 1 becomes 3 here, while a length or angle of 0.05 becomes 0.1 in the branch
    // below; other types keep their value.
    if (p.segmentationValue < kMinNumberSegmentation) p.segmentationValue = kMinNumberSegmentation;
  } else if (p.segmentationType == SegmentationType::Length || p.segmentationType == SegmentationType::Angle) {
    if (p.segmentationValue < kMinSegmentationValue) p.segmentationValue = kMinSegmentationValue;
  }
  if (p.radius < kMinRadius) p.radius = kMinRadius;
  return path;
}

bool RecomputeRail(RailObject* rail, int32_t* start, int32_t* end) {
  // Cleared before anything can fail, so each way out without a mesh leaves the Rail invalid.
  rail->state.valid = false;
  rail->mesh.FreeAll();
  if (std::unique_ptr<Trajectory> path = BuildRailPath(rail, start, end)) {
    const RailShape& shape = theSettings.railShape;
    bool built = RailShapeSet(shape)
                     ? BuildRailProfileMesh(rail->mesh, *path, shape, theSettings.railShapeOffset, rail->rings)
                     : BuildRailTube(rail->mesh, *path, rail->rings);
    if (built) rail->state.valid = true;
  }
  if (!rail->state.valid) {
    // What a failed builder sized is dropped with it.
    rail->mesh.FreeAll();
    // The cube does not make the Rail valid, so UpdateLinkedNode recomputes it at each update and
    // the tube appears once the links resolve.
    BuildPlaceholderCube(rail->mesh, theSettings.gatePassSize);
  }
  // The mesh was rebuilt in place, so geometry cached from the old vertices has to be dropped.
  rail->mesh.InvalidateGeomCache();
  return rail->state.valid;
}

void UpdateRailForNode(RailObject* rail, TimeValue t, SceneNode* node) {
  UpdateLinkedNode(rail, t, node, RecomputeRail, FormatRailName);
}

void RefreshRail(RailObject* rail) { RefreshLinkedObject(rail); }

}  // namespace skelvane
