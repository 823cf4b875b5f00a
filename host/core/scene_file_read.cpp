/*
 * Turns the bytes of a scene file into records and only then into a scene, so a file refused
 * midway leaves the host as it was. SceneParser walks the nested chunks, checks counts, order,
 * repeats and limits, and keeps the first error for one message. SceneBuilder then resets the host
 * and makes nodes and objects from the records; what it finds it cannot rebuild as stored becomes
 * a warning, not a failure. Both number the nodes by the same walk, parent before children, which
 * lets the selection's numbers pick nodes from made_. LoadSceneFile adds the bounded read and the
 * path to LoadSceneBytes.
 */
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/core/chunk_io.h"
#include "host/core/host_interface.h"
#include "host/core/param_block.h"
#include "host/core/regular_file.h"
#include "host/core/scene_file.h"
#include "host/core/scene_file_format.h"
#include "host/core/wrapper_object.h"

namespace host {
namespace {

namespace sc = scene_chunk;

// What the file holds, read in full before the scene is touched.
struct ObjectRecord {
  SClass_ID superClass = 0;
  Class_ID classId;
  bool hasParams = false;
  int32_t version = 0;
  // types and values run in parallel: entry i of one belongs to entry i of the other.
  std::vector<ParamType> types;
  std::vector<uint32_t> values;  // bits of a float, or an int
  std::vector<uint8_t> data;
  // Each layer owns the one beneath it, so freeing the top record frees the whole stack.
  std::unique_ptr<ObjectRecord> beneath;
};

struct NodeRecord {
  std::string name;
  WireColor colour = 0;
  Matrix3 pose;
  std::vector<TransformTrack::Key> keys;
  std::unique_ptr<ObjectRecord> object;
  // A vector of the type still being defined, which the standard allows for std::vector since
  // C++17.
  std::vector<NodeRecord> children;
};

struct SceneRecord {
  TimeLine time;
  int32_t colourCursor = 0;
  std::vector<NodeRecord> nodes;
  std::vector<uint32_t> selection;
  // Nodes at every depth, not just the root's children in nodes; the selection's numbers must stay
  // below it.
  uint32_t nodeCount = 0;
};

std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", v);
  return text;
}

// One parser serves one buffer and one Parse call. The buffer must outlive it, as the chunks are
// read in place, while the records get copies and do not depend on the buffer.
class SceneParser {
 public:
  SceneParser(const uint8_t* data, size_t size) : r_(data, size), data_(data), size_(size) {}

  bool Parse(SceneRecord* scene) {
    IOResult first = r_.OpenChunk();
    if (first == IOResult::End) {
      empty_ = true;
      return Fail("the file is empty");
    }
    // The id is read straight from the bytes, low byte first, because a chunk that failed to open
    // cannot be asked for it.
    bool sceneId = size_ >= 2 && (data_[0] | (data_[1] << 8)) == sc::kScene;
    // A scene id with a whole chunk header means the right kind of file with its end missing, and
    // the message says so. Fewer bytes than a header, or another id, count as foreign.
    if (first == IOResult::Error && sceneId && size_ >= kChunkHeaderSize)
      return Fail("the file is cut short (" + std::to_string(size_) + " bytes)");
    if (first != IOResult::Ok || r_.CurChunkID() != sc::kScene) return Foreign();
    if (!ParseScene(scene)) return false;
    r_.CloseChunk();
    // Outside the scene chunk nothing may remain; a second chunk after it is refused as well.
    if (r_.Remaining() != 0) return Fail("extra bytes follow the scene");
    return true;
  }

  // The whole message for the user.
  std::string Message() const {
    if (empty_) return "The scene file is empty.";
    if (foreign_) return "This is not a scene file of this host.";
    return "The scene file is damaged: " + error_ + ".";
  }

 private:
  // foreign_ is set only when no error came before, so a damage message already found is not
  // replaced by the one for a foreign file.
  bool Foreign() {
    if (error_.empty()) foreign_ = true;
    return Fail("not a scene file");
  }

  // The first error wins, as it lies nearest to the cause. The return value is false throughout,
  // so that callers can fail and return in one statement.
  bool Fail(std::string text) {
    if (error_.empty()) error_ = std::move(text);
    return false;
  }

  // Opens the next chunk of the current level; false at its end (ok stays true) or on damage.
  bool Next(bool* ok, const char* where) {
    IOResult result = r_.OpenChunk();
    if (result == IOResult::End) return false;
    if (result == IOResult::Error) {
      *ok = Fail(std::string(where) + ": a chunk is cut short or runs past its end");
      return false;
    }
    return true;
  }

  // The open chunk must be read to its last byte.
  bool Done(const char* what) {
    // Bytes left over mean that the chunk does not have the layout read here, so they are an error
    // and not skipped.
    if (r_.Remaining() != 0) return Fail(std::string(what) + ": unexpected bytes at its end");
    r_.CloseChunk();
    return true;
  }

  bool Short(const char* what) { return Fail(std::string(what) + ": cut short"); }

  // Sets the flag as it passes, so the same flag later tells whether a required chunk was there at
  // all.
  bool Once(bool* seen, const char* what) {
    if (*seen) return Fail(std::string(what) + " given twice");
    *seen = true;
    return true;
  }

  // The header must come before the other known chunks, and no node may follow the selection.
  // Apart from that the order is free, so the required chunks are checked after the loop.
  bool ParseScene(SceneRecord* scene) {
    bool ok = true, header = false, time = false, colours = false, selection = false;
    while (ok && Next(&ok, "scene")) {
      switch (r_.CurChunkID()) {
        case sc::kHeader: {
          if (!Once(&header, "the header")) return false;
          char magic[sizeof sc::kMagic];
          uint32_t version = 0;
          uint32_t n = 0;
          // A wrong or short magic means another kind of file, not a damaged scene, so it goes to
          // Foreign.
          if (r_.Read(magic, sizeof magic, &n) != IOResult::Ok || std::memcmp(magic, sc::kMagic, sizeof magic) != 0)
            return Foreign();
          if (!r_.GetU32(&version)) return Short("the header");
          // Only the exact version passes; an older file is refused like a newer one.
          if (version != kSceneFileVersion)
            return Fail("scene file version " + std::to_string(version) + " is not the version this host reads (" +
                        std::to_string(kSceneFileVersion) + ")");
          if (!Done("the header")) return false;
          break;
        }
        case sc::kTime: {
          if (!header) return Foreign();
          if (!Once(&time, "the time settings")) return false;
          int32_t rate, start, end, now;
          if (!r_.GetI32(&rate) || !r_.GetI32(&start) || !r_.GetI32(&end) || !r_.GetI32(&now))
            return Short("the time settings");
          // The values go into the record's own time line, so a rate that SetFrameRate refuses has
          // not touched the host's.
          if (!scene->time.SetFrameRate(rate)) return Fail("the time settings: frame rate " + std::to_string(rate));
          scene->time.range = Interval(start, end);
          scene->time.currentTime = now;
          if (!Done("the time settings")) return false;
          break;
        }
        case sc::kColours: {
          if (!header) return Foreign();
          if (!Once(&colours, "the colour cycle")) return false;
          // Any value is taken, as SetWireColourCursor later folds it into the cycle.
          if (!r_.GetI32(&scene->colourCursor)) return Short("the colour cycle");
          if (!Done("the colour cycle")) return false;
          break;
        }
        case sc::kNode: {
          if (!header) return Foreign();
          // The selection is checked against the number of nodes read so far, which must therefore
          // be final by then.
          if (selection) return Fail("a node follows the selection");
          scene->nodes.emplace_back();
          // The pointer to the new element stays valid during the call: ParseNode adds only to
          // that node's own children, not to this list.
          if (!ParseNode(&scene->nodes.back(), 1, &scene->nodeCount)) return false;
          break;
        }
        case sc::kSelection: {
          if (!header) return Foreign();
          if (!Once(&selection, "the selection")) return false;
          uint32_t count = 0;
          if (!r_.GetU32(&count)) return Short("the selection");
          // Dividing the bytes left avoids the overflow that count * 4 could have. With 12 bytes
          // left a count of 3 passes and 4 is refused; a count of 2 leaves 4 bytes over, which
          // Done refuses.
          if (count > r_.Remaining() / 4) return Short("the selection");
          std::vector<bool> taken(scene->nodeCount, false);
          for (uint32_t i = 0; i < count; ++i) {
            uint32_t number = 0;
            // The result needs no check, since the count was held against the bytes left.
            r_.GetU32(&number);
            if (number >= scene->nodeCount)
              return Fail("the selection names node " + std::to_string(number) + " of " +
                          std::to_string(scene->nodeCount));
            if (taken[number]) return Fail("the selection names node " + std::to_string(number) + " twice");
            taken[number] = true;
            scene->selection.push_back(number);
          }
          if (!Done("the selection")) return false;
          break;
        }
        default:
          return Fail("the scene holds an unknown chunk " + Hex(r_.CurChunkID()));
      }
    }
    // The loop also ends on a damaged chunk; its error is already noted, so the checks for missing
    // chunks must not run.
    if (!ok) return false;
    if (!header) return Foreign();
    if (!time) return Fail("the time settings are missing");
    if (!colours) return Fail("the colour cycle is missing");
    if (!selection) return Fail("the selection is missing");
    return true;
  }

  bool ParseNode(NodeRecord* node, int depth, uint32_t* count) {
    // The number is taken before any child is read, so a parent comes before its subtree: a node
    // with two children gets 0, and they get 1 and 2 when the first has none of its own.
    uint32_t number = (*count)++;
    std::string where = "node " + std::to_string(number);
    // The root's children have depth 1, so 1000 levels pass and the next is refused. This also
    // bounds the recursion here and in BuildNode, whatever the file holds.
    if (depth > kMaxNodeDepth) return Fail(where + ": nodes nested deeper than " + std::to_string(kMaxNodeDepth));
    bool ok = true, name = false, colour = false, pose = false, keys = false;
    while (ok && Next(&ok, where.c_str())) {
      switch (r_.CurChunkID()) {
        case sc::kName: {
          if (!Once(&name, (where + ": the name").c_str())) return false;
          // The name is whatever the chunk holds, without a length of its own. It is copied from
          // the current position without moving the reader, so CloseChunk follows directly and not
          // Done, which would see unread bytes.
          node->name.assign(reinterpret_cast<const char*>(r_.Here()), r_.Remaining());
          // BuildNode passes the name on as a C string, which would end at a zero byte.
          if (node->name.find('\0') != std::string::npos) return Fail(where + ": the name holds a zero byte");
          where += " \"" + node->name + "\"";
          r_.CloseChunk();
          break;
        }
        case sc::kColour:
          if (!Once(&colour, (where + ": the colour").c_str())) return false;
          if (!r_.GetU32(&node->colour)) return Short((where + ": the colour").c_str());
          if (!Done((where + ": the colour").c_str())) return false;
          break;
        case sc::kPose:
          if (!Once(&pose, (where + ": the pose").c_str())) return false;
          if (!r_.GetMatrix(&node->pose)) return Short((where + ": the pose").c_str());
          if (!Done((where + ": the pose").c_str())) return false;
          break;
        case sc::kKeys: {
          std::string what = where + ": the keys";
          if (!Once(&keys, what.c_str())) return false;
          uint32_t n = 0;
          // A key takes 52 bytes: 4 for the time and 48 for the twelve floats. Checked before the
          // resize, this keeps a false count from asking for more memory than the file can account
          // for, and the reads in the loop cannot run short.
          if (!r_.GetU32(&n) || n > r_.Remaining() / 52) return Short(what.c_str());
          node->keys.resize(n);
          for (uint32_t i = 0; i < n; ++i) {
            r_.GetI32(&node->keys[i].time);
            r_.GetMatrix(&node->keys[i].tm);
            // Equal times are refused as well, so each key has a time of its own.
            if (i > 0 && node->keys[i].time <= node->keys[i - 1].time) return Fail(what + ": times not increasing");
          }
          if (!Done(what.c_str())) return false;
          break;
        }
        case sc::kObject:
          // The pointer itself serves as the flag here, since a second object would otherwise
          // replace the first.
          if (node->object) return Fail(where + ": two objects");
          node->object = std::make_unique<ObjectRecord>();
          if (!ParseObject(node->object.get(), 1, where)) return false;
          break;
        case sc::kNode:
          // Only the name, the colour and the pose must come before the children; keys and the
          // object may still follow them.
          if (!name || !colour || !pose) return Fail(where + ": a child before the node's own settings");
          node->children.emplace_back();
          if (!ParseNode(&node->children.back(), depth + 1, count)) return false;
          break;
        default:
          return Fail(where + ": unknown chunk " + Hex(r_.CurChunkID()));
      }
    }
    if (!ok) return false;
    if (!name) return Fail(where + ": the name is missing");
    if (!colour) return Fail(where + ": the colour is missing");
    if (!pose) return Fail(where + ": the pose is missing");
    // The loop ended at the end of this node's chunks, so closing it takes the reader back to the
    // level of the parent.
    r_.CloseChunk();
    return true;
  }

  // Reads one layer and, through recursion, those beneath it. The same node text is passed down,
  // so an error in any layer names the node it belongs to.
  bool ParseObject(ObjectRecord* object, int layer, const std::string& node) {
    std::string where = node + ": object";
    // The object directly on the node is layer 1, so 64 layers pass and the next is refused.
    if (layer > kMaxObjectLayers) return Fail(where + ": more than " + std::to_string(kMaxObjectLayers) + " layers");
    bool ok = true, cls = false, data = false;
    while (ok && Next(&ok, where.c_str())) {
      switch (r_.CurChunkID()) {
        case sc::kClass:
          if (!Once(&cls, (where + " class").c_str())) return false;
          if (!r_.GetU32(&object->superClass) || !r_.GetU32(&object->classId.a) || !r_.GetU32(&object->classId.b))
            return Short((where + " class").c_str());
          if (!Done((where + " class").c_str())) return false;
          break;
        case sc::kParams: {
          std::string what = where + " parameters";
          // The record's own field is the flag, so it also tells SceneBuilder later that
          // parameters were stored, even with a count of 0.
          if (!Once(&object->hasParams, what.c_str())) return false;
          uint32_t n = 0;
          // An entry takes 5 bytes, one for the type and four for the value; n is held against the
          // bytes after the version and the count.
          if (!r_.GetI32(&object->version) || !r_.GetU32(&n) || n > r_.Remaining() / 5) return Short(what.c_str());
          for (uint32_t i = 0; i < n; ++i) {
            uint8_t type = 0;
            uint32_t value = 0;
            r_.GetU8(&type);
            r_.GetU32(&value);
            if (type != sc::kParamFloat && type != sc::kParamInt)
              return Fail(what + ": entry " + std::to_string(i) + " has unknown type " + std::to_string(type));
            object->types.push_back(type == sc::kParamInt ? ParamType::Int : ParamType::Float);
            object->values.push_back(value);
          }
          if (!Done(what.c_str())) return false;
          break;
        }
        case sc::kData: {
          if (!Once(&data, (where + " data").c_str())) return false;
          // The bytes are kept as they are, for the object's own Load to read once the object
          // exists.
          object->data.assign(r_.Here(), r_.Here() + r_.Remaining());
          // Its chunks must at least fit together; what is inside them is the object's to judge.
          ChunkBufferReader inner(object->data.data(), object->data.size());
          IOResult step;
          while ((step = inner.OpenChunk()) == IOResult::Ok) inner.CloseChunk();
          // Only the outermost chunks of the data are walked; a damaged one refuses the whole file
          // here, before the scene is reset.
          if (step == IOResult::Error) return Fail(where + " data: a chunk is cut short or runs past its end");
          r_.CloseChunk();
          break;
        }
        case sc::kObject:
          if (object->beneath) return Fail(where + ": two objects beneath it");
          object->beneath = std::make_unique<ObjectRecord>();
          if (!ParseObject(object->beneath.get(), layer + 1, node)) return false;
          break;
        default:
          return Fail(where + ": unknown chunk " + Hex(r_.CurChunkID()));
      }
    }
    if (!ok) return false;
    if (!cls) return Fail(where + ": the class is missing");
    r_.CloseChunk();
    return true;
  }

  ChunkBufferReader r_;
  // Kept beside the reader for Parse, which looks at the first bytes itself when the first chunk
  // does not open.
  const uint8_t* data_;
  size_t size_;
  std::string error_;
  bool foreign_ = false;
  bool empty_ = false;
};

// Works only from a record that SceneParser accepted: it relies on valid selection numbers and
// bounded depth and checks neither again.
class SceneBuilder {
 public:
  SceneBuilder(Host& host, std::vector<std::string>* warnings) : host_(host), warnings_(warnings) {}

  void Build(const SceneRecord& record) {
    // The old scene goes here, so nothing from this point on may refuse the file.
    host_.Reset();
    Scene& scene = host_.GetScene();
    scene.Time() = record.time;
    // Nodes go in file order, so that node numbers are positions in this list.
    for (const NodeRecord& node : record.nodes) BuildNode(node, scene.Root());
    // Must come after the nodes, since every CreateNode moves the cursor on by one.
    scene.SetWireColourCursor(record.colourCursor);
    // The nodes are added in stored order; the parser has made sure that each number is below the
    // count of nodes and given once.
    for (uint32_t number : record.selection) scene.GetSelection().Add(made_[number]);
  }

 private:
  // The node enters made_ before its children are built, which matches the numbering in ParseNode.
  // CreateNode appends, so the children keep their index order.
  void BuildNode(const NodeRecord& record, Node* parent) {
    Scene& scene = host_.GetScene();
    Node* node = scene.CreateNode(nullptr, parent);
    made_.push_back(node);
    node->SetName(record.name.c_str());
    node->SetWireColor(record.colour);
    node->Track().SetConstant(record.pose);
    for (const TransformTrack::Key& key : record.keys) node->Track().SetKey(key.time, key.tm);
    // When no class answers, the reference set is null: the node stays, with its name, pose and
    // children, but without an object.
    if (record.object) node->SetObjectRef(BuildObject(*record.object, record.name));
    for (const NodeRecord& child : record.children) BuildNode(child, node);
  }

  void Warn(const std::string& node, const std::string& text) {
    warnings_->push_back("node \"" + node + "\": " + text);
  }

  // Made through its class, its block replaced by the stored one, then its own chunks read.
  Object* BuildObject(const ObjectRecord& record, const std::string& node) {
    Object* object = host_.Classes().Create(record.superClass, record.classId, true);
    if (!object) {
      Warn(node, "no class answers super class " + Hex(record.superClass) + ", Class_ID (" + Hex(record.classId.a) +
                     ", " + Hex(record.classId.b) + "); the object was left out");
      // The layers beneath are dropped too, with this one warning, as they are reached only
      // through this object.
      return nullptr;
    }
    std::string cls = object->GetClassName();
    IParamBlock* defaults = object->GetParamBlock();
    if (record.hasParams && !defaults) {
      Warn(node, "the " + cls + " object has no parameters; the stored ones were left out");
    } else if (record.hasParams && ParamTypesOf(*defaults) != record.types) {
      // The types must agree in number and order, because values are set by index; a partial match
      // does not carry over the entries that fit.
      Warn(node, "the stored parameters do not match the " + cls + " class; its defaults were kept");
    } else if (record.hasParams) {
      auto* block = new ParamBlock(record.types, record.version);
      for (size_t i = 0; i < record.types.size(); ++i) {
        uint32_t bits = record.values[i];
        if (record.types[i] == ParamType::Int) {
          block->SetValue(static_cast<int>(i), 0, static_cast<int>(bits));
        } else {
          float f;
          // The four bytes are copied and not converted: 0x3f800000 becomes 1.0, where a cast
          // would give 1065353216.0.
          std::memcpy(&f, &bits, 4);
          block->SetValue(static_cast<int>(i), 0, f);
        }
      }
      object->SetParamBlock(block);
      // Fills in the owner only if the object holds the block but has left its owner unset.
      if (block->GetOwner() == nullptr && object->GetParamBlock() == block) block->SetOwner(object);
    } else if (defaults) {
      Warn(node, "no parameters were stored for the " + cls + " object; its defaults were kept");
    }
    // Load is called without stored data too, on a reader of zero bytes. It runs after the
    // parameters are in place and before the object beneath is set, and an error there keeps the
    // object.
    ChunkBufferReader reader(record.data.data(), record.data.size());
    if (object->Load(reader) == IOResult::Error) Warn(node, "the " + cls + " object reported an error while loading");
    if (record.beneath) {
      // Built before it is known whether this object can hold it, so warnings about the lower
      // layers are given in either case.
      Object* beneath = BuildObject(*record.beneath, node);
      if (auto* layer = dynamic_cast<WrapperObject*>(object)) {
        layer->SetObjectBeneath(beneath);
      } else if (beneath) {
        Warn(node, "the " + cls + " object wraps nothing; the object stored beneath it was left out");
        // Nothing else holds the object at this point, so it is freed here.
        beneath->DeleteThis();
      }
    }
    return object;
  }

  Host& host_;
  std::vector<std::string>* warnings_;
  std::vector<Node*> made_;
};

}  // namespace

// Warnings do not make ok false; they tell what differs from the stored scene after a load that
// went through.
SceneLoadResult LoadSceneBytes(Host& host, const uint8_t* data, size_t size) {
  SceneLoadResult result;
  SceneRecord record;
  SceneParser parser(data, size);
  if (!parser.Parse(&record)) {
    result.error = parser.Message();
    return result;
  }
  // Reached only once the whole file has been read into the record, so the reset inside Build
  // cannot be followed by a parse error.
  SceneBuilder(host, &result.warnings).Build(record);
  result.ok = true;
  return result;
}

SceneLoadResult LoadSceneFile(Host& host, const std::string& path) {
  SceneLoadResult result;
  std::string bytes, why;
  if (!ReadRegularFile(path, kSceneFileLimit, &bytes, &why)) {
    // Ties this to the wording in regular_file.cpp: reasons such as "it is a folder" or "it is
    // larger than 4 GB" begin with "it " and are shown after the path. Others, such as "no such
    // file", give just the text that the file can't be opened. Rewording those reasons changes the
    // message here.
    const bool opened = why.starts_with("it ");
    result.error = (opened ? "Can't read the scene file " + path + ": " : "Can't open the scene file " + path) +
                   (opened ? why : "");
    return result;
  }
  result = LoadSceneBytes(host, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // The parser's message names no file, so the path is put before it.
  if (!result.ok) result.error = path + ": " + result.error;
  return result;
}

}  // namespace host
