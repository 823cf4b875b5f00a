// The scene as the page's 3D view draws it: per node its name, class, colour, transform and state, and its
// display mesh as a binary buffer. Every node has a version that changes only when what the view draws of
// it changes, so that after a command the page fetches the changed nodes' meshes and nothing else, and a
// serial that changes when anything of its record does, so that the page is sent only the changed records.
// Refresh runs on the host thread; what it made is plain data that the server's threads read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/editor/page_bridge.h"
#include "host/sdk/node.h"

namespace host::editor {

// The buffer of meshes: "SVMB", the count of nodes (u32), then per node its id, version, vertex count and
// triangle count (u32 each), the vertices as x, y, z (f32, in the node's object space) and the
// triangles as three vertex indices (u32). Little-endian.
struct FedMesh {
  uint32_t id = 0;
  uint32_t version = 0;
  std::vector<float> vertices;
  std::vector<uint32_t> triangles;
};
std::string EncodeMeshes(const std::vector<const FedMesh*>& meshes);
// The reader of the same bytes (the page has its own); false for a buffer that is cut short, has bytes
// left over or names a vertex it lacks.
bool DecodeMeshes(std::string_view bytes, std::vector<FedMesh>* meshes);

// What a node's object says of itself beyond the scene: whether a Rail or Vista Point is valid, its
// frames; from the plug-in's own dump lines.
using ObjectFacts = std::function<void(Object* object, Json* node)>;

class SceneFeed {
 public:
  explicit SceneFeed(ObjectFacts facts = {});

  // Host thread: takes the scene as it stands at time t under root.
  void Refresh(SceneNode* root, TimeValue t);
  // The nodes in scene node list order: {id, name, class, colour, tm, selected, version, kind, ...}.
  Json Nodes() const;
  // The serial of the records as last taken, and the newest node version (of a mesh, transform or colour).
  uint64_t Serial() const;
  uint32_t NewestVersion() const;
  // What changed since that serial, as JSON text: {"serial": S, "nodes": [records whose serial is above],
  // "order": [every id in list order] when a node came, went or moved in the list since then}.
  std::string NodesSince(uint64_t since) const;
  // The meshes of the nodes whose version is above `since`, as one buffer.
  std::string MeshesSince(uint32_t since) const;
  // The node of that id, or null; host thread only.
  SceneNode* NodeOf(uint32_t id) const;

 private:
  struct Fed {
    uint32_t id = 0;
    uint32_t version = 0;
    uint64_t hash = 0;
    uint64_t meshHash = 0;
    const void* meshObject = nullptr;  // a world mesh's object and version spare its hashing
    uint64_t meshObjectVersion = 0;
    uint64_t serial = 0;
    std::shared_ptr<const std::string> record;
    std::shared_ptr<const FedMesh> mesh;
  };
  struct Published {
    uint32_t id = 0;
    uint64_t serial = 0;
    std::shared_ptr<const std::string> record;
  };

  ObjectFacts facts_;
  std::unordered_map<SceneNode*, Fed> fed_;
  uint32_t nextId_ = 1;
  uint32_t nextVersion_ = 1;
  uint64_t serial_ = 0;
  std::vector<uint32_t> order_;

  mutable std::mutex mutex_;
  std::vector<Published> nodes_;
  uint64_t orderSerial_ = 0;
  uint64_t publishedSerial_ = 0;
  uint32_t newestVersion_ = 0;
  std::vector<std::shared_ptr<const FedMesh>> meshes_;
};

}  // namespace host::editor
