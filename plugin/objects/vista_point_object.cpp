/*
 * Implements the Vista Point as a scene object: its parameter block, its chunks in the scene file
 * and the mesh made from its two gates. A recompute resolves the links, builds a trajectory
 * between the gates and sets the mesh and the valid flag from it. Parameters live in the block,
 * links and results beside it, so cloning, saving and loading treat them apart.
 */
#include "plugin/objects/vista_point_object.h"

#include <cstring>

#include "plugin/objects/marker_mesh.h"
#include "plugin/objects/object_chunks.h"
#include "plugin/objects/vista_drum_mesh.h"
#include "plugin/objects/vista_point_rollup.h"
#include "plugin/scene/param_tables.h"
#include "plugin/settings/settings.h"
#include "plugin/trajectory/vista_trajectory.h"

namespace skelvane {

LinkedClassState theVistaPointClass;

namespace {

constexpr int kVistaBlockVersion = 1;
constexpr int kExitCount = 4;

}  // namespace

// The block has to be in place as reference 0 before the defaults can be written through pblock.
VistaPointObject::VistaPointObject() {
  MakeRefByID(Interval::Forever(), 0, CreateTableBlock(VistaPointParamTable(), kVistaBlockVersion));
  SetTableDefaults(pblock, VistaPointParamTable());
  state = VistaPointState();
}

VistaPointObject::~VistaPointObject() {
  ForgetLinkedObject(theVistaPointClass, this);
  mesh.FreeAll();
}

// The constructor has already made a default block, which is replaced by a copy of this object's.
// Links and state are not carried over.
Object* VistaPointObject::Clone() const {
  auto* clone = new VistaPointObject();
  clone->ReplaceReference(0, pblock->Clone());
  return clone;
}

// The links go out as the raw bytes of the struct, so a change to its layout changes the file
// format. The valid flag is not written.
bool VistaPointObject::Save(ChunkWriter& writer) {
  WriteChunk(writer, kLinksChunk, &links, sizeof links);
  WriteInt32Chunk(writer, kFramesChunk, &state.frames, 1);
  WriteInt32Chunk(writer, kExitsChunk, state.exits, kExitCount);
  return true;
}

// Links and the valid flag are reset first, so a file without a links chunk gives an unlinked
// object, and a loaded one counts as invalid until it is recomputed. Chunks with other ids are
// answered with Ok.
IOResult VistaPointObject::Load(ChunkReader& reader) {
  links = VistaPointLinks();
  state.valid = false;
  IOResult result = ReadChunks(reader, [&](uint16_t id) {
    switch (id) {
      case kLinksChunk:
        return ReadWholeChunk(reader, &links, sizeof links);
      case kFramesChunk:
        return ReadInt32s(reader, &state.frames, 1);
      case kExitsChunk:
        return ReadInt32s(reader, state.exits, kExitCount);
      default:
        return IOResult::Ok;
    }
  });
  // A slot read from a file may be filled to its last byte, so each gets its terminator here, even
  // after a failed read; the names are later used as C strings.
  for (auto& slot : links.slots) slot[kLinkSlotSize - 1] = '\0';
  return result;
}

void VistaPointObject::BeginEditParams(IObjParam* ip, int, GeomObject*) {
  BeginLinkedEdit(theVistaPointClass, *this, ip, CreateVistaPointRollup, NewVistaPointRollupProc);
}

void VistaPointObject::EndEditParams(IObjParam*, int flags, GeomObject*) { EndLinkedEdit(theVistaPointClass, flags); }

void VistaPointObject::UpdateForNode(TimeValue t, SceneNode* node) { UpdateVistaPointForNode(this, t, node); }

void VistaPointObject::LinkPicked() {
  ShowVistaPointNames(this);
  RefreshVistaPoint(this);
}

std::string VistaPointObject::GetParamName(int index) { return ParamName(VistaPointParamTable(), index); }

std::unique_ptr<Trajectory> BuildVistaPointPath(VistaPointObject* vista, int32_t* start, int32_t* end) {
  char gates[kVistaLinkSlots][kLinkSlotSize];
  // Resolving may rewrite the link names, so the bytes before and after are compared and the name
  // fields are shown again only on a change. This comes before the test of ok, so a rewritten name
  // is shown even when resolving fails.
  std::memcpy(gates, vista->links.slots, sizeof gates);
  ResolvedVistaPoint resolved;
  bool ok = ResolveVistaPoint(vista->links, &resolved, start, end);
  if (std::memcmp(gates, vista->links.slots, sizeof gates) != 0) ShowVistaPointNames(vista);
  if (!ok) return nullptr;
  return BuildVistaTrajectory(resolved.nodes[0], resolved.nodes[1]);
}

bool RecomputeVistaPoint(VistaPointObject* vista, int32_t* start, int32_t* end) {
  // Cleared before anything can fail; only a finished drum sets it again.
  vista->state.valid = false;
  vista->mesh.FreeAll();
  std::unique_ptr<Trajectory> path = BuildVistaPointPath(vista, start, end);
  if (path && !path->nodes.empty()) {
    const Frame& frame = path->nodes[0].frame;
    BuildVistaDrumMesh(vista->mesh, theSettings.gatePassSize, theSettings.railRadius,
                       GetFrameColumn(frame, kFrameOrigin), GetFrameColumn(frame, kFrameForward),
                       GetFrameColumn(frame, kFrameSide), GetFrameColumn(frame, kFrameUp));
    vista->state.valid = true;
  }
  // The old mesh is already freed, so without the cube an unresolved Vista Point would have
  // nothing to show.
  if (!vista->state.valid) BuildPlaceholderCube(vista->mesh, theSettings.gatePassSize);
  // Comes last, since both branches change the geometry that the mesh may have cached.
  vista->mesh.InvalidateGeomCache();
  return vista->state.valid;
}

void UpdateVistaPointForNode(VistaPointObject* vista, TimeValue t, SceneNode* node) {
  UpdateLinkedNode(vista, t, node, RecomputeVistaPoint, FormatVistaPointName);
}

void RefreshVistaPoint(VistaPointObject* vista) { RefreshLinkedObject(vista); }

}  // namespace skelvane
