#include "host/render/scene_capture.h"

#include <algorithm>

namespace host {
namespace {

bool SameMesh(const Mesh& a, const Mesh& b) {
  if (a.verts != b.verts || a.faces.size() != b.faces.size()) return false;
  // Every frame compares every face: without a branch per face, in runs, so that a difference still ends
  // the comparison early.
  const size_t count = a.faces.size();
  constexpr size_t kRun = 512;
  for (size_t first = 0; first < count; first += kRun) {
    uint32_t differs = 0;
    for (size_t i = first, end = std::min(count, first + kRun); i < end; ++i) {
      const Face &fa = a.faces[i], &fb = b.faces[i];
      differs |= (fa.v[0] ^ fb.v[0]) | (fa.v[1] ^ fb.v[1]) | (fa.v[2] ^ fb.v[2]);
    }
    if (differs) return false;
  }
  return true;
}

void AppendSubtree(SceneNode* node, std::vector<SceneNode*>* out) {
  for (int i = node->NumberOfChildren() - 1; i >= 0; --i) {
    SceneNode* child = node->GetChildNode(i);
    if (!child) continue;
    out->push_back(child);
    AppendSubtree(child, out);
  }
}

// The mesh a node renders: a wrapping layer may give its own, else the object beneath it.
const Mesh* RenderMeshOf(SceneNode* node, TimeValue t) {
  Object* object = node->GetObjectRef();
  if (!object || BaseObject(object)->SuperClassID() != GEOMOBJECT_CLASS_ID) return nullptr;
  for (int depth = 0; object && depth < 64; ++depth) {
    if (const Mesh* mesh = object->GetRenderMesh(t, node)) return mesh;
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
    const Mesh* mesh = RenderMeshOf(node, t);
    if (!mesh || mesh->faces.empty()) continue;
    Kept& kept = meshes_[node];
    if (!kept.mesh || !SameMesh(*kept.mesh, *mesh)) {
      kept.mesh = std::make_shared<const Mesh>(*mesh);
      kept.clusters = std::make_shared<const ClusteredMesh>(ClusterMesh(*mesh));
    }
    frame->items.push_back({kept.mesh, node->GetObjectTM(t), node->GetWireColor(), node->GetName(), kept.clusters});
  }
  return true;
}

}  // namespace host
