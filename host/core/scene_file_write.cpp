/*
 * Serialises the host's scene into nested chunks in memory and then puts the finished bytes on
 * disk. SaveSceneBytes runs one SceneWriter, which writes the scene settings, recurses through the
 * node tree and, within a node, down its stack of object layers. These steps append to one shared
 * buffer writer, so an early return leaves chunks open and the buffer fit only to be dropped. The
 * caller's vector is touched after the last check has passed, and the disk after that. Messages
 * travel up through an error string that may be null.
 */
#include <cstring>
#include <unordered_map>

#include "host/core/chunk_io.h"
#include "host/core/host_interface.h"
#include "host/core/replacing_file.h"
#include "host/core/scene_file.h"
#include "host/core/scene_file_format.h"

namespace host {
namespace {

namespace sc = scene_chunk;

class SceneWriter {
 public:
  explicit SceneWriter(std::vector<uint8_t>* out) : w_(out) {}

  bool WriteScene(Scene& scene, std::string* error) {
    w_.BeginChunk(sc::kScene);

    w_.BeginChunk(sc::kHeader);
    w_.Write(sc::kMagic, sizeof sc::kMagic, nullptr);
    w_.PutU32(kSceneFileVersion);
    w_.EndChunk();

    const TimeLine& time = scene.Time();
    w_.BeginChunk(sc::kTime);
    w_.PutI32(time.frameRate);
    w_.PutI32(time.range.Start());
    w_.PutI32(time.range.End());
    w_.PutI32(time.currentTime);
    w_.EndChunk();

    w_.BeginChunk(sc::kColours);
    w_.PutI32(scene.WireColourCursor());
    w_.EndChunk();

    std::vector<Node*> order = scene.TreeOrder();
    // The selection chunk names nodes by these positions instead of by pointer, so the map has to
    // be filled before it is written.
    for (size_t i = 0; i < order.size(); ++i) numbers_[order[i]] = static_cast<uint32_t>(i);
    // The root itself gets no node chunk; its children start at depth 1.
    for (Node* child : scene.Root()->Children())
      if (!WriteNode(child, 1, error)) return false;

    const auto& selected = scene.GetSelection().Nodes();
    w_.BeginChunk(sc::kSelection);
    w_.PutU32(static_cast<uint32_t>(selected.size()));
    // The numbers keep the order of selection. at() throws for a node that TreeOrder did not
    // return, so a selected node must belong to the tree.
    for (Node* node : selected) w_.PutU32(numbers_.at(node));
    w_.EndChunk();

    w_.EndChunk();
    // The results of the single writes are not looked at; the writer is asked once, after the
    // outermost chunk has been closed.
    if (w_.Overflowed()) return Fail(error, "the scene is too large for its file");
    return true;
  }

 private:
  static bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
  }

  static std::string Named(const Node* node) { return std::string("node \"") + node->GetName() + "\""; }

  bool WriteNode(Node* node, int depth, std::string* error) {
    // The check comes before the chunk is begun and bounds the recursion: depth kMaxNodeDepth is
    // still written, the next one fails the save.
    if (depth > kMaxNodeDepth)
      return Fail(error, Named(node) + " lies deeper than " + std::to_string(kMaxNodeDepth) + " levels");
    w_.BeginChunk(sc::kNode);

    w_.BeginChunk(sc::kName);
    // No terminating zero is stored, so the length of the name is the length of its chunk.
    w_.Write(node->GetName(), static_cast<uint32_t>(std::strlen(node->GetName())), nullptr);
    w_.EndChunk();

    w_.BeginChunk(sc::kColour);
    w_.PutU32(node->GetWireColor());
    w_.EndChunk();

    w_.BeginChunk(sc::kPose);
    // Written even when keys follow and override it, so the constant pose is still there once the
    // keys are cleared.
    w_.PutMatrix(node->Track().Constant());
    w_.EndChunk();

    const auto& keys = node->Track().Keys();
    // A node without keys gets no keys chunk at all, rather than one with a count of 0.
    if (!keys.empty()) {
      w_.BeginChunk(sc::kKeys);
      w_.PutU32(static_cast<uint32_t>(keys.size()));
      for (const TransformTrack::Key& key : keys) {
        w_.PutI32(key.time);
        w_.PutMatrix(key.tm);
      }
      w_.EndChunk();
    }

    if (Object* object = node->GetObjectRef())
      if (!WriteObject(object, node, 1, error)) return false;

    for (Node* child : node->Children())
      if (!WriteNode(child, depth + 1, error)) return false;
    w_.EndChunk();
    return true;
  }

  // Writes one layer and then recurses into the object beneath it before closing its own chunk, so
  // a lower layer lies nested inside the one above. Layers count from 1, and a stack deeper than
  // kMaxObjectLayers fails the save.
  bool WriteObject(Object* object, Node* node, int layer, std::string* error) {
    if (layer > kMaxObjectLayers)
      return Fail(error, Named(node) + " holds more than " + std::to_string(kMaxObjectLayers) + " object layers");
    w_.BeginChunk(sc::kObject);

    w_.BeginChunk(sc::kClass);
    w_.PutU32(object->SuperClassID());
    w_.PutU32(object->ClassID().a);
    w_.PutU32(object->ClassID().b);
    w_.EndChunk();

    if (IParamBlock* block = object->GetParamBlock()) {
      w_.BeginChunk(sc::kParams);
      w_.PutI32(block->Version());
      w_.PutU32(static_cast<uint32_t>(block->NumParams()));
      // A value takes one type byte and four value bytes, so a block of two parameters fills 4 + 4
      // + 2 * 5 = 18 bytes. Types other than Int are stored as floats.
      for (int i = 0; i < block->NumParams(); ++i) {
        if (block->GetParameterType(i) == ParamType::Int) {
          int v = 0;
          block->GetValue(i, 0, v);
          w_.PutU8(sc::kParamInt);
          w_.PutI32(v);
        } else {
          float v = 0;
          block->GetValue(i, 0, v);
          w_.PutU8(sc::kParamFloat);
          w_.PutF32(v);
        }
      }
      w_.EndChunk();
    }

    w_.BeginChunk(sc::kData);
    // The object saves through this same writer. Its depth is noted first so that the writer can
    // be brought back to it, and the EndChunk below then ends the data chunk and not one the
    // object forgot.
    int depth = w_.Depth();
    w_.SetFloor(depth);
    bool saved = object->Save(w_);
    // Chunks the object left open are closed for it.
    w_.CloseDownTo(depth);
    w_.SetFloor(0);
    w_.EndChunk();
    if (!saved)
      return Fail(error, "the " + object->GetClassName() + " object of " + Named(node) + " could not be saved");

    if (Object* beneath = object->GetObjectBeneath())
      if (!WriteObject(beneath, node, layer + 1, error)) return false;
    w_.EndChunk();
    return true;
  }

  ChunkBufferWriter w_;
  std::unordered_map<const Node*, uint32_t> numbers_;
};

}  // namespace

// Builds into a local vector and swaps at the end, so a failed save leaves the caller's bytes as
// they were.
bool SaveSceneBytes(Host& host, std::vector<uint8_t>* bytes, std::string* error) {
  std::vector<uint8_t> out;
  SceneWriter writer(&out);
  if (!writer.WriteScene(host.GetScene(), error)) return false;
  bytes->swap(out);
  return true;
}

// The scene is serialised completely before the file is created, so a scene that cannot be written
// does not get as far as the disk.
bool SaveSceneFile(Host& host, const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!SaveSceneBytes(host, &bytes, error)) return false;
  // A save that fails part way (a full disk, a kill) keeps the scene file that was there.
  ReplacingFile file;
  std::string reason;
  if (!file.Create(path, &reason)) {
    if (error) *error = "Can't create the scene file " + path + " (" + reason + ")";
    return false;
  }
  // Commit runs only after a successful Write. Write hands back no reason, which is why the
  // message has a form without the brackets.
  if (!file.Write(bytes.data(), bytes.size()) || !file.Commit(&reason)) {
    if (error) *error = "Can't write the scene file " + path + (reason.empty() ? "" : " (" + reason + ")");
    return false;
  }
  return true;
}

}  // namespace host
