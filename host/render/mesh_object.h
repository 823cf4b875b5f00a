// The triangle-mesh object behind TriObject: holds a mesh of its own (an imported world model) and
// stores it in the scene file.
#pragma once

#include "host/sdk/tri_object.h"

namespace host {

class MeshObject final : public TriObject {
 public:
  MeshObject() = default;
  explicit MeshObject(Mesh mesh) : mesh_(std::move(mesh)) {}
  // A copy would share the version; Clone makes one with its own.
  MeshObject(const MeshObject&) = delete;
  MeshObject& operator=(const MeshObject&) = delete;

  // A number that no other mesh object, nor this one before, has had while holding a mesh: it changes
  // whenever the mesh may be changed through this object (the mutable GetMesh, Load). Writes through a
  // reference handed out before are not seen.
  uint64_t Version() const { return version_; }

  Class_ID ClassID() const override { return triObjectClassID; }
  SClass_ID SuperClassID() const override { return GEOMOBJECT_CLASS_ID; }
  std::string GetClassName() const override { return "Mesh"; }

  Mesh& GetMesh() override {
    version_ = NewVersion();
    return mesh_;
  }
  const Mesh& GetMesh() const override { return mesh_; }
  const Mesh* GetRenderMesh(TimeValue, SceneNode*) override { return &mesh_; }

  // Chunk 0x4D01: vertex count, then x, y, z per vertex; chunk 0x4D02: face count, then per face three
  // vertex indices, the smoothing group and the edge visibility bits. Little-endian.
  bool Save(ChunkWriter& writer) override;
  // Refuses (Error, mesh left empty) truncated chunks, extra bytes, counts that disagree with the chunk's
  // size and faces that name vertices the mesh does not have.
  IOResult Load(ChunkReader& reader) override;
  Object* Clone() const override { return new MeshObject(mesh_); }

 private:
  static uint64_t NewVersion();

  Mesh mesh_;
  uint64_t version_ = NewVersion();
};

constexpr uint16_t kMeshVerticesChunk = 0x4D01;
constexpr uint16_t kMeshFacesChunk = 0x4D02;

ClassDesc* GetMeshObjectClassDesc();

}  // namespace host
