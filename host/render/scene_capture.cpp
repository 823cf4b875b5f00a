#include "host/render/scene_capture.h"

#include <cstring>
#include <type_traits>
#include <vector>

#include "host/render/mesh_object.h"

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
  frame->items.clear();
  for (SceneNode* node : ListSceneNodes(root)) {
    Object* owner = nullptr;
    const Mesh* mesh = RenderMeshOf(node, t, &owner);
    if (!mesh || mesh->faces.empty()) continue;
    Kept& kept = meshes_[node];
    // A mesh object's mesh is the same at every time, and changes only through the object (its version
    // changes then) or through a reference to its mesh handed out before. Between the frames of one
    // render nothing edits meshes, so the mesh is compared in full at its first frame of a render only;
    // after that the same object at the same version has the same mesh. Versions are never given twice,
    // so an object or node made where a deleted one was is compared in full.
    const auto* meshObject = dynamic_cast<const MeshObject*>(owner);
    const bool unchanged = kept.mesh && meshObject && kept.object == meshObject && kept.render == render_ &&
                           kept.version == meshObject->Version();
    if (!unchanged && (!kept.mesh || !SameMesh(*kept.mesh, *mesh))) {
      kept.mesh = CopyOf(*mesh);
      kept.clusters = std::make_shared<const ClusteredMesh>(ClusterMesh(*mesh));
    }
    kept.object = meshObject;
    kept.version = meshObject ? meshObject->Version() : 0;
    kept.render = render_;
    frame->items.push_back({kept.mesh, node->GetObjectTM(t), node->GetWireColor(), node->GetName(), kept.clusters,
                            meshObject ? meshObject->Surface() : nullptr});
  }
  return true;
}

void SceneCapture::BeginRender() {
  std::erase_if(meshes_, [this](const auto& entry) { return entry.second.render != render_; });
  ++render_;
}

}  // namespace host
