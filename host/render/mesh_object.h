// The triangle-mesh object behind TriObject: holds a mesh of its own (an imported world model) with its
// surface (normals, texture) and stores both in the scene file.
#pragma once

#include <memory>

#include "host/render/mesh_surface.h"
#include "host/sdk/tri_object.h"

namespace host {

class MeshObject final : public TriObject {
 public:
  MeshObject() = default;
  explicit MeshObject(Mesh mesh, std::shared_ptr<const MeshSurface> surface = nullptr)
      : mesh_(std::move(mesh)), surface_(std::move(surface)) {}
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
  // Null when the mesh has neither normals nor a texture.
  const std::shared_ptr<const MeshSurface>& Surface() const { return surface_; }

  // Chunk 0x4D01: vertex count, then x, y, z per vertex; chunk 0x4D02: face count, then per face three
  // vertex indices, the smoothing group and the edge visibility bits; with a surface, chunk 0x4D03: count,
  // then x, y, z per vertex normal; 0x4D04: count, then u, v per vertex; 0x4D05: the texture's width,
  // its texel count, then the texels (red, green, blue, alpha bytes), rows from the top. Little-endian.
  bool Save(ChunkWriter& writer) override;
  // Refuses (Error, mesh left empty) truncated chunks, extra bytes, counts that disagree with the chunk's
  // size or the vertices', faces that name vertices the mesh does not have, normals not of unit length,
  // coordinates that are not numbers and textures beyond the caps of decoded images.
  IOResult Load(ChunkReader& reader) override;
  Object* Clone() const override { return new MeshObject(mesh_, surface_); }

 private:
  static uint64_t NewVersion();

  Mesh mesh_;
  std::shared_ptr<const MeshSurface> surface_;
  uint64_t version_ = NewVersion();
};

constexpr uint16_t kMeshVerticesChunk = 0x4D01;
constexpr uint16_t kMeshFacesChunk = 0x4D02;
constexpr uint16_t kMeshNormalsChunk = 0x4D03;
constexpr uint16_t kMeshUvChunk = 0x4D04;
constexpr uint16_t kMeshTextureChunk = 0x4D05;

ClassDesc* GetMeshObjectClassDesc();

}  // namespace host
