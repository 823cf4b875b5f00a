// What one frame shows: the meshes of the scene's renderable objects placed in the world, and the camera
// it is seen through, taken from the scene at one time. Capturing runs on the UI thread; the captured
// frames are plain data that any thread can render.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/render/mesh_clusters.h"
#include "host/render/mesh_surface.h"
#include "host/sdk/camera.h"
#include "host/sdk/node.h"

namespace host {

class MeshObject;

struct RenderItem {
  std::shared_ptr<const Mesh> mesh;
  Matrix3 objectTM;
  WireColor colour = 0;
  std::string name;  // the node's, for exports
  // The mesh prepared for drawing, shared like the mesh; made when the frame is drawn if missing.
  std::shared_ptr<const ClusteredMesh> clusters = nullptr;
  // Normals and texture of an imported mesh; null for every other.
  std::shared_ptr<const MeshSurface> surface = nullptr;
};

// The item with its mesh prepared for drawing.
RenderItem MakeRenderItem(std::shared_ptr<const Mesh> mesh, const Matrix3& objectTM, WireColor colour,
                          std::string name);

struct FrameScene {
  Matrix3 cameraTM;
  float fov = 0.785398f;
  bool manualClip = false;
  float nearClip = 0;
  float farClip = 0;
  std::vector<RenderItem> items;
};

// The object beneath any wrapping layers.
Object* BaseObject(Object* object);
// The camera a node holds (through wrapping layers), or null.
CameraObject* CameraOf(SceneNode* node);
// Nodes under root in the scene node list's order: children from the last to the first, each before its
// own subtree.
std::vector<SceneNode*> ListSceneNodes(SceneNode* root);

class SceneCapture {
 public:
  // False, with the reason, when the camera node holds no camera.
  bool Capture(SceneNode* root, SceneNode* camera, TimeValue t, FrameScene* frame, std::string* error);

  // Starts the next render through this capture: the meshes of nodes that the last render did not show
  // are let go, the others are kept for it, so that renders one after the other prepare an unchanged
  // world only once. Captures until the next call are the frames of one render: the scene's meshes are
  // not edited between them.
  void BeginRender();

 private:
  struct Kept {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const ClusteredMesh> clusters;
    uint64_t render = 0;  // the last to show it
    // The mesh object that gave the mesh at that render, and its version then; null for any other.
    const MeshObject* object = nullptr;
    uint64_t version = 0;
  };
  // The copy last taken of each node's mesh: frames share it while the mesh stays the same. A node
  // deleted and another made at its address find the entry, and the comparison of the meshes decides.
  std::unordered_map<SceneNode*, Kept> meshes_;
  uint64_t render_ = 0;
};

}  // namespace host
