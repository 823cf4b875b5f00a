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
#include "host/render/rasterizer.h"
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
  // Its faces' flat shades in its colour and transform (ShadeMeshFaces); none: shaded as they are drawn.
  std::shared_ptr<const std::vector<PixelColor>> shades = nullptr;
};

// The item's faces shaded once, when its transform keeps angles.
void ShadeItem(RenderItem* item);

// The item with its mesh prepared for drawing.
RenderItem MakeRenderItem(std::shared_ptr<const Mesh> mesh, const Matrix3& objectTM, WireColor colour,
                          std::string name);

// The items of a render's frames, taken from the scene once and shared by them.
struct RenderWorld {
  std::vector<RenderItem> items;  // in the scene node list's order; one without a mesh shows nothing
  // The items whose transform or mesh may differ from frame to frame, by index in ascending order: each
  // frame carries its own of them.
  std::vector<uint32_t> changing;
  Box3 fixedBox;  // the world box of the other items
};

// A world whose items no frame changes; items without their prepared mesh get one.
std::shared_ptr<const RenderWorld> MakeRenderWorld(std::vector<RenderItem> items);
// The item's box in the world; empty for an item without a mesh.
Box3 WorldBoxOf(const RenderItem& item);
// Widens box to hold other.
void Include(Box3* box, const Box3& other);

struct FrameScene {
  Matrix3 cameraTM;
  float fov = 0.785398f;
  bool manualClip = false;
  float nearClip = 0;
  float farClip = 0;
  std::shared_ptr<const RenderWorld> world;  // none: nothing is shown
  std::vector<RenderItem> changed;           // the world's changing items at this frame, in its order
};

// The items a frame shows, in order: the world's, with the frame's own in place of the changing ones.
template <typename Visit>
void ForEachItem(const FrameScene& frame, Visit visit) {
  if (!frame.world) return;
  const RenderWorld& world = *frame.world;
  size_t next = 0;
  for (size_t i = 0; i < world.items.size(); ++i) {
    const bool own = next < world.changing.size() && world.changing[next] == i && next < frame.changed.size();
    const RenderItem& item = own ? frame.changed[next++] : world.items[i];
    if (item.mesh) visit(item);
  }
}
// The same, copied.
std::vector<RenderItem> FrameItems(const FrameScene& frame);

// The object beneath any wrapping layers.
Object* BaseObject(Object* object);
// The camera a node holds (through wrapping layers), or null.
CameraObject* CameraOf(SceneNode* node);
// Nodes under root in the scene node list's order: children from the last to the first, each before its
// own subtree.
std::vector<SceneNode*> ListSceneNodes(SceneNode* root);

// Takes frames from the scene. The first frame of a render takes every item; the frames after it take only
// the items that may change with time (a transform of several keys, a mesh not valid over the whole
// render) as long as nothing edits the scene (SceneEdits), and share the rest. A render after it shares
// that world too while nothing edits the scene, its times lie where the world's meshes stay valid, and
// the meshes of mesh objects are still the bytes taken (written through a reference kept from before).
class SceneCapture {
 public:
  // False, with the reason, when the camera node holds no camera.
  bool Capture(SceneNode* root, SceneNode* camera, TimeValue t, FrameScene* frame, std::string* error);

  // Starts the next render through this capture, of frames at times: the meshes of nodes that the last
  // render did not show are let go, the others are kept for it, so that renders one after the other
  // prepare an unchanged world only once. Captures until the next call are the frames of one render: the
  // scene's meshes are not edited between them but through the host.
  void BeginRender(Interval times = Interval::Forever());

 private:
  struct Kept {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const ClusteredMesh> clusters;
    uint64_t render = 0;  // the last to show it
    // The mesh object that gave the mesh at that render, and its version then; null for any other.
    const MeshObject* object = nullptr;
    uint64_t version = 0;
    // The shades of the clusters last shaded (kept, so that no other takes their address), in that
    // colour and transform.
    std::shared_ptr<const std::vector<PixelColor>> shades;
    std::shared_ptr<const ClusteredMesh> shaded;
    Matrix3 shadedTM;
    WireColor shadedColour = 0;
  };
  // The node's item at t (without a mesh when it shows none); *changing when it may differ at other
  // times of the render, else *valid is where its mesh stays as it is. False for nodes that never show a
  // mesh.
  bool CaptureNode(SceneNode* node, TimeValue t, RenderItem* item, bool* changing, Interval* valid);
  void CaptureWorld(SceneNode* root, TimeValue t, FrameScene* frame);
  // Whether the world taken for an earlier render holds for this one; if so it is this render's.
  bool KeepWorld();

  // The copy last taken of each node's mesh: frames share it while the mesh stays the same. A node
  // deleted and another made at its address find the entry, and the comparison of the meshes decides.
  std::unordered_map<SceneNode*, Kept> meshes_;
  uint64_t render_ = 0;
  Interval times_ = Interval::Forever();
  // The world of this render's frames, good while SceneEdits() is worldEdits_, with the nodes of its
  // changing items.
  std::shared_ptr<const RenderWorld> world_;
  std::vector<SceneNode*> changingNodes_;
  uint64_t worldRender_ = 0, worldEdits_ = 0;
  // For a later render: the entries of the world's other items, where their meshes stay valid, and the
  // mesh objects' meshes beside the copies taken.
  std::vector<Kept*> worldKept_;
  Interval worldValid_ = Interval::Forever();
  struct TakenMesh {
    const Mesh* live;
    const Mesh* copy;
  };
  std::vector<TakenMesh> worldMeshes_;
};

}  // namespace host
