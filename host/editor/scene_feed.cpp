/*
 * Turns the scene into what a page can fetch in parts: a JSON record for each node and binary
 * copies of the display meshes. Refresh compares the nodes with what fed_ kept from last time and
 * gives out two kinds of number: a version when something drawn changed, a serial when the
 * record's text did. It then swaps the finished lists in under the mutex, where NodesSince and
 * MeshesSince pick what lies past the caller's number. Published records and meshes are not
 * altered afterwards, so readers hold them by shared pointer and build their replies outside the
 * lock.
 */
#include "host/editor/scene_feed.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "host/render/mesh_object.h"
#include "host/render/scene_capture.h"
#include "host/sdk/camera.h"

namespace host::editor {
namespace {

constexpr char kMagic[4] = {'S', 'V', 'M', 'B'};

void PutU32(std::string* out, uint32_t v) {
  const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                         static_cast<char>(v >> 24)};
  out->append(bytes, 4);
}

uint32_t GetU32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint64_t Fnv(uint64_t hash, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 0x100000001b3ull;
  return hash;
}

// The mesh the node displays: its object's (beneath any wrapping layer that gives none of its own).
const Mesh* DisplayMeshOf(SceneNode* node, TimeValue t, Object** owner) {
  Object* object = node->GetObjectRef();
  // Goes down through wrapper objects only, 64 levels at most. *owner is written only along with a
  // mesh, so the caller must set it to null first.
  for (int depth = 0; object && depth < 64; ++depth) {
    if (BaseObject(object)->SuperClassID() != GEOMOBJECT_CLASS_ID) return nullptr;
    if (const Mesh* mesh = object->GetRenderMesh(t, node)) {
      *owner = object;
      return mesh;
    }
    if (object->SuperClassID() != WRAPPER_CLASS_ID) break;
    object = object->GetObjectBeneath();
  }
  return nullptr;
}

// A word at a time: every display mesh of the scene is hashed after each command.
uint64_t Mix(uint64_t hash, uint64_t word) {
  hash = (hash ^ word) * 0x9e3779b97f4a7c15ull;
  return hash ^ (hash >> 29);
}

// The vertices and the faces' corners: what the view draws of a mesh.
uint64_t MeshHash(const Mesh* mesh) {
  uint64_t hash = 0xcbf29ce484222325ull;
  if (!mesh) return hash;
  static_assert(sizeof(Point3) == 12);
  const auto* p = reinterpret_cast<const unsigned char*>(mesh->verts.data());
  size_t size = mesh->verts.size() * sizeof(Point3);
  for (; size >= 8; size -= 8, p += 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    hash = Mix(hash, word);
  }
  // Takes the bytes that fill no whole word: three vertices are 36 bytes, four words in the loop
  // and the last 4 here.
  hash = Fnv(hash, p, size);
  for (const Face& f : mesh->faces) hash = Mix(Mix(hash, uint64_t{f.v[0]} << 32 | f.v[1]), f.v[2]);
  return Mix(hash, mesh->verts.size() << 32 | mesh->faces.size());
}

std::shared_ptr<const FedMesh> Copy(const Mesh& mesh) {
  auto fed = std::make_shared<FedMesh>();
  fed->vertices.reserve(mesh.verts.size() * 3);
  for (const Point3& p : mesh.verts) fed->vertices.insert(fed->vertices.end(), {p.x, p.y, p.z});
  fed->triangles.reserve(mesh.faces.size() * 3);
  const size_t n = mesh.verts.size();
  // A face naming a vertex past the end is left out, since DecodeMeshes refuses the whole message
  // for one such index.
  for (const Face& f : mesh.faces)
    if (f.v[0] < n && f.v[1] < n && f.v[2] < n) fed->triangles.insert(fed->triangles.end(), {f.v[0], f.v[1], f.v[2]});
  return fed;
}

// A record is written as text directly: built as JSON values for thousands of nodes after every command,
// the records cost more than the rest of the command.
class RecordText {
 public:
  std::string text = "{";

  RecordText& Key(std::string_view key) {
    // The text starts as "{", so only the first key goes without a comma. Keys are written as they
    // are and must need no escaping.
    if (text.size() > 1) text.push_back(',');
    text.push_back('"');
    text.append(key);
    text.append("\":");
    return *this;
  }
  void Number(double v) {
    char digits[32];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
    if (std::isfinite(v) && ec == std::errc())
      text.append(digits, end);
    else
      text.append("null");
  }
  void Text(const std::string& value) { text.append(JsonText(Json(value))); }
  void Raw(std::string_view value) { text.append(value); }
  void Matrix(const Matrix3& m) {
    text.push_back('[');
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) {
        if (r || c) text.push_back(',');
        Number(m.GetRow(r)[c]);
      }
    text.push_back(']');
  }
};

}  // namespace

std::string EncodeMeshes(const std::vector<const FedMesh*>& meshes) {
  size_t size = 8;
  // Each mesh has a 16-byte header, then 4 bytes for each float and index: one triangle on three
  // vertices gives 8 + 16 + 4 * (9 + 3) = 72 bytes in all.
  for (const FedMesh* m : meshes) size += 16 + 4 * (m->vertices.size() + m->triangles.size());
  std::string out;
  out.reserve(size);
  out.append(kMagic, 4);
  PutU32(&out, static_cast<uint32_t>(meshes.size()));
  for (const FedMesh* m : meshes) {
    PutU32(&out, m->id);
    PutU32(&out, m->version);
    PutU32(&out, static_cast<uint32_t>(m->vertices.size() / 3));
    PutU32(&out, static_cast<uint32_t>(m->triangles.size() / 3));
    // The arrays go out as they lie in memory, which agrees with PutU32's byte order only on a
    // little-endian machine.
    static_assert(sizeof(float) == 4 && std::endian::native == std::endian::little);
    if (!m->vertices.empty()) out.append(reinterpret_cast<const char*>(m->vertices.data()), m->vertices.size() * 4);
    if (!m->triangles.empty()) out.append(reinterpret_cast<const char*>(m->triangles.data()), m->triangles.size() * 4);
  }
  return out;
}

bool DecodeMeshes(std::string_view bytes, std::vector<FedMesh>* meshes) {
  meshes->clear();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t left = bytes.size();
  if (left < 8 || std::memcmp(p, kMagic, 4) != 0) return false;
  const uint32_t count = GetU32(p + 4);
  p += 8;
  left -= 8;
  for (uint32_t i = 0; i < count; ++i) {
    if (left < 16) return false;
    FedMesh m;
    m.id = GetU32(p);
    m.version = GetU32(p + 4);
    const uint64_t vertices = GetU32(p + 8), triangles = GetU32(p + 12);
    p += 16;
    left -= 16;
    // Counted in 64 bits, so two counts near 2^32 cannot wrap round and pass, and compared before
    // the resize, so memory is taken only for data that is there. Three vertices and one triangle
    // need 48 bytes.
    const uint64_t need = 12 * (vertices + triangles);
    if (need > left) return false;
    m.vertices.resize(vertices * 3);
    if (vertices > 0) std::memcpy(m.vertices.data(), p, vertices * 12);
    m.triangles.resize(triangles * 3);
    if (triangles > 0) std::memcpy(m.triangles.data(), p + vertices * 12, triangles * 12);
    for (uint32_t v : m.triangles)
      if (v >= vertices) return false;
    p += need;
    left -= need;
    meshes->push_back(std::move(m));
  }
  // Bytes after the last mesh also make the result false. On false, *meshes may still hold the
  // meshes read before the fault was met.
  return left == 0;
}

SceneFeed::SceneFeed(ObjectFacts facts) : facts_(std::move(facts)) {}

void SceneFeed::Refresh(SceneNode* root, TimeValue t) {
  std::unordered_map<SceneNode*, Fed> seen;
  std::vector<Published> published;
  std::vector<uint32_t> order;
  uint32_t newest = 0;
  std::vector<std::shared_ptr<const FedMesh>> meshes;
  for (SceneNode* node : ListSceneNodes(root)) {
    auto old = fed_.find(node);
    // The entry is moved out, so fed_ is not usable again until seen replaces it after the loop.
    Fed fed = old != fed_.end() ? std::move(old->second) : Fed{};
    if (old == fed_.end()) fed.id = nextId_++;

    Object* owner = nullptr;
    const Mesh* mesh = DisplayMeshOf(node, t, &owner);
    const auto* meshObject = dynamic_cast<const MeshObject*>(owner);
    // A mesh object whose version stands still keeps its old hash, which spares reading its
    // vertices and faces; other meshes are hashed on each refresh.
    const bool sameWorldMesh =
        meshObject && fed.meshObject == meshObject && fed.meshObjectVersion == meshObject->Version() && fed.mesh;
    // The mesh is compared by its hash and copied only when it changed.
    uint64_t meshHash = sameWorldMesh ? fed.meshHash : MeshHash(mesh);
    std::shared_ptr<const FedMesh> meshCopy;
    if (mesh) meshCopy = fed.mesh && meshHash == fed.meshHash ? fed.mesh : Copy(*mesh);
    fed.meshObject = meshObject;
    fed.meshObjectVersion = meshObject ? meshObject->Version() : 0;

    Object* base = BaseObject(node->GetObjectRef());
    // What the view draws first, so that its part of the text gives the version.
    RecordText record;
    record.Key("tm").Matrix(node->GetObjectTM(t));
    record.Key("colour").Number(node->GetWireColor());
    // Keys written above this mark count for the version, those below only for the serial.
    // Selecting a node therefore sends its record again but not its mesh; a new property that
    // changes the drawing belongs above.
    const size_t drawnEnd = record.text.size();
    record.Key("name").Text(node->GetName());
    record.Key("class").Text(base ? base->GetClassName() : "-");
    record.Key("selected").Raw(node->Selected() ? "true" : "false");
    CameraObject* camera = CameraOf(node);
    record.Key("kind").Raw(camera ? "\"camera\"" : meshCopy ? "\"mesh\"" : "\"other\"");
    if (meshCopy) record.Key("triangles").Number(static_cast<double>(meshCopy->triangles.size() / 3));
    if (camera) {
      record.Key("fov").Number(camera->GetFOV(t));
      record.Key("target").Number(camera->GetTDist(t));
    }
    if (facts_ && base) {
      Json facts = Json::object();
      facts_(base, &facts);
      for (const auto& [key, value] : facts.items()) record.Key(key).Raw(JsonText(value));
    }

    // Only what the view draws bumps the version: the mesh, where it stands, its colour.
    fed.meshHash = meshHash;
    const uint64_t hash = Fnv(meshHash, record.text.data(), drawnEnd);
    if (fed.version == 0 || hash != fed.hash) {
      fed.version = nextVersion_++;
      fed.hash = hash;
      // The mesh carries the node's id and version, so even a mere move needs a newly stamped one,
      // which MeshesSince then sends.
      if (meshCopy && (meshCopy->id != fed.id || meshCopy->version != fed.version)) {
        // The kept mesh may be in a reader's hands and is duplicated before stamping; one fresh
        // from Copy is not yet shared and is stamped in place.
        auto stamped =
            meshCopy == fed.mesh ? std::make_shared<FedMesh>(*meshCopy) : std::const_pointer_cast<FedMesh>(meshCopy);
        stamped->id = fed.id;
        stamped->version = fed.version;
        meshCopy = std::move(stamped);
      }
      fed.mesh = meshCopy;
    }
    record.Key("id").Number(fed.id);
    record.Key("version").Number(fed.version);
    record.text.push_back('}');
    // The version is part of the text, so a new version brings a new serial too.
    if (!fed.record || *fed.record != record.text) {
      fed.record = std::make_shared<const std::string>(std::move(record.text));
      fed.serial = ++serial_;
    }
    newest = std::max(newest, fed.version);
    order.push_back(fed.id);
    published.push_back({fed.id, fed.serial, fed.record});
    if (fed.mesh) meshes.push_back(fed.mesh);
    seen[node] = std::move(fed);
  }
  // A node gone or moved in the list: the page is sent the order again.
  const bool reordered = order != order_;
  if (reordered) {
    order_ = std::move(order);
    ++serial_;
  }
  // Nodes not met in this walk drop out here; one that comes back later gets a new id.
  fed_ = std::move(seen);
  // Only the swap of finished lists is locked. The walk above changes fed_, order_ and serial_
  // without the lock, so they belong to the thread that refreshes.
  std::lock_guard lock(mutex_);
  nodes_ = std::move(published);
  meshes_ = std::move(meshes);
  if (reordered) orderSerial_ = serial_;
  publishedSerial_ = serial_;
  newestVersion_ = newest;
}

Json SceneFeed::Nodes() const {
  Json nodes = Json::array();
  std::lock_guard lock(mutex_);
  for (const Published& n : nodes_) nodes.push_back(Json::parse(*n.record));
  return nodes;
}

uint64_t SceneFeed::Serial() const {
  std::lock_guard lock(mutex_);
  return publishedSerial_;
}

uint32_t SceneFeed::NewestVersion() const {
  std::lock_guard lock(mutex_);
  return newestVersion_;
}

std::string SceneFeed::NodesSince(uint64_t since) const {
  std::vector<std::shared_ptr<const std::string>> changed;
  std::string order;
  uint64_t serial = 0;
  {
    std::lock_guard lock(mutex_);
    serial = publishedSerial_;
    for (const Published& n : nodes_)
      if (n.serial > since) changed.push_back(n.record);
    // The order is how the page learns that a node has gone, as no record tells it. With since at
    // 0 it is sent even for an empty scene, as "[]".
    if (orderSerial_ > since || since == 0) {
      order = "[";
      for (const Published& n : nodes_) order += (order.size() > 1 ? "," : "") + std::to_string(n.id);
      order += "]";
    }
  }
  std::string out = "{\"serial\":" + std::to_string(serial);
  if (!order.empty()) out += ",\"order\":" + order;
  out += ",\"nodes\":[";
  for (size_t i = 0; i < changed.size(); ++i) {
    if (i) out.push_back(',');
    out += *changed[i];
  }
  return out + "]}";
}

std::string SceneFeed::MeshesSince(uint32_t since) const {
  std::vector<std::shared_ptr<const FedMesh>> keep;
  {
    std::lock_guard lock(mutex_);
    // Versions come from one counter for all nodes, so a single number is enough: a page that has
    // 12 gets 13 and up.
    for (const auto& m : meshes_)
      if (m->version > since) keep.push_back(m);
  }
  std::vector<const FedMesh*> list;
  for (const auto& m : keep) list.push_back(m.get());
  return EncodeMeshes(list);
}

// Reads fed_ without the lock, so it must be called on the thread that runs Refresh. An id that is
// not in the last refresh gives null.
SceneNode* SceneFeed::NodeOf(uint32_t id) const {
  for (const auto& [node, fed] : fed_)
    if (fed.id == id) return node;
  return nullptr;
}

}  // namespace host::editor
