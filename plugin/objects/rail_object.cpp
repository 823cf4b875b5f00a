#include "plugin/objects/rail_object.h"

#include <cstring>

#include "plugin/objects/object_chunks.h"
#include "plugin/objects/rail_rollup.h"
#include "plugin/scene/param_tables.h"

namespace skelvane {

LinkedClassState theRailClass;

namespace {

constexpr int kRailBlockVersion = 1;

}  // namespace

RailObject::RailObject() {
  MakeRefByID(Interval::Forever(), 0, CreateTableBlock(RailParamTable(), kRailBlockVersion));
  SetTableDefaults(pblock, RailParamTable());
  state = RailState();
}

RailObject::~RailObject() {
  ForgetLinkedObject(theRailClass, this);
  mesh.FreeAll();
}

Object* RailObject::Clone() const {
  auto* clone = new RailObject();
  clone->ReplaceReference(0, pblock->Clone());
  return clone;
}

bool RailObject::Save(ChunkWriter& writer) {
  WriteChunk(writer, kLinksChunk, &links, sizeof links);
  WriteInt32Chunk(writer, kFramesChunk, &state.frames, 1);
  return true;
}

IOResult RailObject::Load(ChunkReader& reader) {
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
  return result;
}

void RailObject::BeginEditParams(IObjParam* ip, int, GeomObject*) {
  BeginLinkedEdit(theRailClass, *this, ip, CreateRailRollup, NewRailRollupProc);
}

void RailObject::EndEditParams(IObjParam*, int flags, GeomObject*) { EndLinkedEdit(theRailClass, flags); }

void RailObject::UpdateForNode(TimeValue t, SceneNode* node) { UpdateRailForNode(this, t, node); }

void RailObject::LinkPicked() {
  ShowRailNames(this);
  RefreshRail(this);
}

std::string RailObject::GetParamName(int index) { return ParamName(RailParamTable(), index); }

}  // namespace skelvane
