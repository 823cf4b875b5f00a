#include "host/render/scene_capture.h"

#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "host/core/scene.h"
#include "host/render/mesh_object.h"
#include "host/sdk/geom_object.h"

namespace host {
namespace {

// Bytes of two arrays alike.
template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameMesh(const Mesh& a, const Mesh& b) {
  // Every frame compares every point and face, so bytes are compared: points that differ only as -0 and
  // +0 count as a change, which costs a preparation and no more. The bytes of the faces, padding and
  // all, are the same when the mesh was left alone since it was copied; else the faces' corners decide.
  if (!SameBytes(a.verts, b.verts) || a.faces.size() != b.faces.size()) return false;
  if (SameBytes(a.faces, b.faces)) return true;
  for (size_t i = 0; i < a.faces.size(); ++i)
    for (int k = 0; k < 3; ++k)
      if (a.faces[i].v[k] != b.faces[i].v[k]) return false;
  return true;
}

// The faces of the copy are the very bytes of the mesh's (a copy face by face may leave out their
// padding), so that the next frame's comparison of the bytes finds an untouched mesh the same.
std::shared_ptr<const Mesh> CopyOf(const Mesh& mesh) {
  auto copy = std::make_shared<Mesh>(mesh);
  static_assert(std::is_trivially_copyable_v<Face>);
  if (!mesh.faces.empty()) std::memcpy(copy->faces.data(), mesh.faces.data(), mesh.faces.size() * sizeof(Face));
  return copy;
}

void AppendSubtree(SceneNode* node, std::vector<SceneNode*>* out) {
  for (int i = node->NumberOfChildren() - 1; i >= 0; --i) {
    SceneNode* child = node->GetChildNode(i);
    if (!child) continue;
    out->push_back(child);
    AppendSubtree(child, out);
  }
}

// The mesh a node renders: a wrapping layer may give its own, else the object beneath it. *owner is the
// object that gave it.
const Mesh* RenderMeshOf(SceneNode* node, TimeValue t, Object** owner) {
  Object* object = node->GetObjectRef();
  if (!object || BaseObject(object)->SuperClassID() != GEOMOBJECT_CLASS_ID) return nullptr;
  for (int depth = 0; object && depth < 64; ++depth) {
    if (const Mesh* mesh = object->GetRenderMesh(t, node)) {
      *owner = object;
      return mesh;
    }
    if (object->SuperClassID() != WRAPPER_CLASS_ID) break;
    object = object->GetObjectBeneath();
  }
  return nullptr;
}

}  // namespace

RenderItem MakeRenderItem(std::shared_ptr<const Mesh> mesh, const Matrix3& objectTM, WireColor colour,
                          std::string name) {
  RenderItem item;
  item.clusters = std::make_shared<const ClusteredMesh>(ClusterMesh(*mesh));
  item.mesh = std::move(mesh);
  item.objectTM = objectTM;
  item.colour = colour;
  item.name = std::move(name);
  return item;
}

void ShadeItem(RenderItem* item) {
  item->shades = nullptr;
  if (!item->clusters) return;
  std::vector<PixelColor> shades;
  if (ShadeMeshFaces(*item->clusters, item->objectTM, item->colour, &shades))
    item->shades = std::make_shared<const std::vector<PixelColor>>(std::move(shades));
}

Box3 WorldBoxOf(const RenderItem& item) {
  Box3 world;
  if (!item.mesh) return world;
  const Box3 local = item.clusters ? item.clusters->bounds : item.mesh->getBoundingBox();
  if (local.IsEmpty()) return world;
  for (int i = 0; i < 8; ++i) world += item.objectTM.PointTransform(local[i]);
  return world;
}

void Include(Box3* box, const Box3& other) {
  // Axis by axis, as adding the points of other one by one does, even where other is empty on one axis.
  box->pmin = {std::fmin(box->pmin.x, other.pmin.x), std::fmin(box->pmin.y, other.pmin.y),
               std::fmin(box->pmin.z, other.pmin.z)};
  box->pmax = {std::fmax(box->pmax.x, other.pmax.x), std::fmax(box->pmax.y, other.pmax.y),
               std::fmax(box->pmax.z, other.pmax.z)};
}

std::shared_ptr<const RenderWorld> MakeRenderWorld(std::vector<RenderItem> items) {
  auto world = std::make_shared<RenderWorld>();
  for (RenderItem& item : items) {
    if (item.mesh && !item.clusters) item.clusters = std::make_shared<const ClusteredMesh>(ClusterMesh(*item.mesh));
    if (!item.shades) ShadeItem(&item);
    Include(&world->fixedBox, WorldBoxOf(item));
  }
  world->items = std::move(items);
  return world;
}

std::vector<RenderItem> FrameItems(const FrameScene& frame) {
  std::vector<RenderItem> items;
  ForEachItem(frame, [&items](const RenderItem& item) { items.push_back(item); });
  return items;
}

Object* BaseObject(Object* object) {
  for (int depth = 0; object && object->SuperClassID() == WRAPPER_CLASS_ID && depth < 64; ++depth) {
    Object* beneath = object->GetObjectBeneath();
    if (!beneath) break;
    object = beneath;
  }
  return object;
}

CameraObject* CameraOf(SceneNode* node) {
  if (!node) return nullptr;
  Object* object = BaseObject(node->GetObjectRef());
  if (!object || object->SuperClassID() != CAMERA_CLASS_ID) return nullptr;
  return dynamic_cast<CameraObject*>(object);
}

std::vector<SceneNode*> ListSceneNodes(SceneNode* root) {
  std::vector<SceneNode*> nodes;
  if (root) AppendSubtree(root, &nodes);
  return nodes;
}

bool SceneCapture::CaptureNode(SceneNode* node, TimeValue t, RenderItem* item, bool* changing, Interval* valid) {
  Object* object = node->GetObjectRef();
  if (!object || BaseObject(object)->SuperClassID() != GEOMOBJECT_CLASS_ID) return false;
  *item = RenderItem{};
  Object* owner = nullptr;
  const Mesh* mesh = RenderMeshOf(node, t, &owner);
  const auto* meshObject = dynamic_cast<const MeshObject*>(owner);
  // A mesh object's mesh is the same at every time; another object's as long as it says it is valid.
  bool meshChanges = !meshObject;
  *valid = Interval::Forever();
  if (auto* geom = meshChanges ? dynamic_cast<GeomObject*>(owner) : nullptr) {
    *valid = geom->ObjectValidity(t);
    meshChanges = !valid->InInterval(times_.Start()) || !valid->InInterval(times_.End());
  }
  *changing = meshChanges || node->NumKeys() > 1;
  if (!mesh || mesh->faces.empty()) return true;
  Kept& kept = meshes_[node];
  // A mesh object's mesh changes only through the object (its version changes then) or through a
  // reference to its mesh handed out before. Between the frames of one render nothing edits meshes, so
  // the mesh is compared in full at its first frame of a render only; after that the same object at the
  // same version has the same mesh. Versions are never given twice, so an object or node made where a
  // deleted one was is compared in full.
  const bool unchanged = kept.mesh && meshObject && kept.object == meshObject && kept.render == render_ &&
                         kept.version == meshObject->Version();
  if (!unchanged && (!kept.mesh || !SameMesh(*kept.mesh, *mesh))) {
    kept.mesh = CopyOf(*mesh);
    kept.clusters = std::make_shared<const ClusteredMesh>(ClusterMesh(*mesh));
  }
  kept.object = meshObject;
  kept.version = meshObject ? meshObject->Version() : 0;
  kept.render = render_;
  *item = {kept.mesh,       node->GetObjectTM(t), node->GetWireColor(),
           node->GetName(), kept.clusters,        meshObject ? meshObject->Surface() : nullptr};
  return true;
}

void SceneCapture::CaptureWorld(SceneNode* root, TimeValue t, FrameScene* frame) {
  const uint64_t edits = SceneEdits();
  auto world = std::make_shared<RenderWorld>();
  changingNodes_.clear();
  worldKept_.clear();
  worldMeshes_.clear();
  worldValid_ = Interval::Forever();
  frame->changed.clear();
  RenderItem item;
  for (SceneNode* node : ListSceneNodes(root)) {
    bool changing = false;
    Interval valid;
    if (!CaptureNode(node, t, &item, &changing, &valid)) continue;
    if (!changing && !item.mesh) continue;
    if (changing) {
      world->changing.push_back(static_cast<uint32_t>(world->items.size()));
      changingNodes_.push_back(node);
      frame->changed.push_back(item);
    } else {
      Include(&world->fixedBox, WorldBoxOf(item));
      // Shaded once for the render, and for the renders after while the mesh, colour and transform stay.
      Kept& kept = meshes_[node];
      worldKept_.push_back(&kept);
      worldValid_ &= valid;
      if (kept.object)
        worldMeshes_.push_back({&static_cast<const MeshObject*>(kept.object)->GetMesh(), kept.mesh.get()});
      if (kept.shaded != item.clusters || kept.shadedColour != item.colour ||
          std::memcmp(&kept.shadedTM, &item.objectTM, sizeof(Matrix3)) != 0) {
        ShadeItem(&item);
        kept.shades = item.shades;
        kept.shaded = item.clusters;
        kept.shadedTM = item.objectTM;
        kept.shadedColour = item.colour;
      }
      item.shades = kept.shades;
    }
    world->items.push_back(std::move(item));
  }
  world_ = std::move(world);
  worldRender_ = render_;
  // A capture that edited the scene itself (objects may update as they give their meshes) is taken again.
  worldEdits_ = SceneEdits() == edits ? edits : 0;
}

bool SceneCapture::Capture(SceneNode* root, SceneNode* cameraNode, TimeValue t, FrameScene* frame, std::string* error) {
  CameraObject* camera = CameraOf(cameraNode);
  if (!camera) {
    *error = "There is no camera to render through";
    return false;
  }
  frame->cameraTM = cameraNode->GetNodeTM(t);
  frame->fov = camera->GetFOV(t);
  frame->manualClip = camera->GetManualClip() != 0;
  frame->nearClip = camera->GetClipDist(t, 0);
  frame->farClip = camera->GetClipDist(t, 1);
  if (!world_ || worldEdits_ != SceneEdits() || (worldRender_ != render_ && !KeepWorld())) {
    CaptureWorld(root, t, frame);
  } else {
    frame->changed.resize(changingNodes_.size());
    for (size_t i = 0; i < changingNodes_.size(); ++i) {
      bool changing = false;
      Interval valid;
      if (!CaptureNode(changingNodes_[i], t, &frame->changed[i], &changing, &valid)) frame->changed[i] = RenderItem{};
    }
    if (worldEdits_ != SceneEdits()) worldEdits_ = 0;
  }
  frame->world = world_;
  return true;
}

bool SceneCapture::KeepWorld() {
  if (!worldValid_.InInterval(times_.Start()) || !worldValid_.InInterval(times_.End())) return false;
  for (const TakenMesh& taken : worldMeshes_)
    if (!SameMesh(*taken.copy, *taken.live)) return false;
  for (Kept* kept : worldKept_) kept->render = render_;
  worldRender_ = render_;
  return true;
}

void SceneCapture::BeginRender(Interval times) {
  // A world the last render did not show may hold entries let go here.
  if (worldRender_ != render_) {
    world_.reset();
    changingNodes_.clear();
    worldKept_.clear();
    worldMeshes_.clear();
  }
  std::erase_if(meshes_, [this](const auto& entry) { return entry.second.render != render_; });
  ++render_;
  times_ = times;
}

}  // namespace host
