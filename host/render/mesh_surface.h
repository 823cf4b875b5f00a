// What an imported mesh shows besides its colour: normals per vertex for smooth shading, and a base colour
// texture with its coordinates per vertex. Shared, never changed once made.
#pragma once

#include <memory>
#include <vector>

#include "host/render/texture_image.h"
#include "host/sdk/mesh.h"

namespace host {

struct MeshSurface {
  std::vector<Point3> normals;  // per vertex of the mesh, of unit length, or none: shaded by its faces
  std::vector<float> uv;        // u and v per vertex (v from the image's bottom), or none: no texture
  std::shared_ptr<const MipmappedTexture> texture;  // null: the base colour alone

  // What of it holds for a mesh of that many vertices (a mesh edited since it was made may have others).
  bool NormalsFit(size_t vertices) const { return !normals.empty() && normals.size() == vertices; }
  bool TextureFits(size_t vertices) const {
    return texture && !texture->levels.empty() && uv.size() == 2 * vertices && vertices > 0;
  }
};

}  // namespace host
