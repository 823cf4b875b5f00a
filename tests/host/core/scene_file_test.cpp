/*
 * Checks that a scene survives a save and a load, in memory and on disk, and that a refused load
 * leaves the current scene as it was. Some tests build a scene, keep its dump and hold the loaded
 * scene to that dump; others put a file together chunk by chunk, to get damage and mismatches a
 * real save would not give. Both use a small object class that logs its creation, its block and
 * its load in one shared list. The fixture empties that list and registers the class, but a second
 * host has to register it for itself before it can rebuild such an object.
 */
#include "host/core/scene_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/core/box_object.h"
#include "host/core/camera_object.h"
#include "host/core/chunk_io.h"
#include "host/core/scene_dump.h"
#include "host/core/scene_file_format.h"
#include "host/core/wrapper_object.h"
#include "tests/host/core/recording_object.h"
#include "tests/support/fresh_host.h"
#include "tests/support/temp_dir.h"

namespace {

namespace sc = host::scene_chunk;
using host::Node;

constexpr Class_ID kChunkyClassId(0x5eed0002, 0x1);
std::vector<std::string> g_calls;

// Like the plug-in's linked objects: a parameter block plus two chunks of its own.
class ChunkyObject : public core_test::RecordingObject {
 public:
  ChunkyObject() : RecordingObject({ParamType::Int, ParamType::Float, ParamType::Int}) {}
  Class_ID ClassID() const override { return kChunkyClassId; }
  std::string GetClassName() const override { return "Chunky"; }
  // During the base constructor C++ would run the base version, so an entry here stands for a
  // block handed to a finished object.
  void SetParamBlock(IParamBlock* block) override {
    g_calls.push_back("block");
    RecordingObject::SetParamBlock(block);
  }
  // slot goes out as all 16 bytes, the ones after the terminator included; they start as zeros, so
  // equal objects give equal bytes. With failSave set it stops before any chunk is opened.
  bool Save(ChunkWriter& w) override {
    if (failSave) return false;
    w.BeginChunk(10066);
    w.Write(slot, sizeof slot, nullptr);
    w.EndChunk();
    w.BeginChunk(10068);
    w.Write(&frames, 4, nullptr);
    w.EndChunk();
    return true;
  }
  IOResult Load(ChunkReader& r) override {
    g_calls.push_back("load");
    std::memset(slot, 0, sizeof slot);
    IOResult result = IOResult::Ok;
    // Ends when OpenChunk has no more to give or a read fails, and only a failed read reaches the
    // caller. The chunk is closed after a failed read too, and one with another id is closed
    // unread.
    while (result == IOResult::Ok && r.OpenChunk() == IOResult::Ok) {
      uint32_t n = 0;
      if (r.CurChunkID() == 10066) result = r.Read(slot, sizeof slot, &n);
      if (r.CurChunkID() == 10068) result = r.Read(&frames, 4, &n);
      r.CloseChunk();
    }
    return result;
  }
  char slot[16] = {};
  int32_t frames = 0;
  bool failSave = false;
};

struct ChunkyDesc : ClassDesc {
  Object* Create(bool loading) override {
    g_calls.push_back(loading ? "create loading" : "create");
    return new ChunkyObject();
  }
  std::string ClassName() const override { return "Chunky"; }
  SClass_ID SuperClassID() const override { return GEOMOBJECT_CLASS_ID; }
  Class_ID ClassID() const override { return kChunkyClassId; }
  std::string Category() const override { return "Tests"; }
};
ChunkyDesc g_chunkyDesc;

class SceneFileTest : public testing_support::FreshHostTest {
 protected:
  void SetUp() override {
    host.Classes().Register(&g_chunkyDesc);
    g_calls.clear();
  }

  // A null parent puts the node under the root. The name is set as given, even if another node has
  // it.
  Node* Add(const char* name, Object* object, Node* parent = nullptr) {
    Node* node = scene.CreateNode(object, parent);
    node->SetName(name);
    return node;
  }

  // Hierarchy, duplicate names, keys of awkward floats, colours, selection order, the host's objects,
  // a wrapped object with its own chunks.
  void BuildRichScene(host::Host& into) {
    host::Scene& s = into.GetScene();
    // At 25 frames a second a frame is 192 ticks, so the range runs from frame -1 to frame 50 and
    // the current time is frame 2.
    s.Time().SetFrameRate(25);
    s.Time().range = Interval(-192, 192 * 50);
    s.Time().currentTime = 384;
    auto add = [&](const char* name, Object* object, Node* parent = nullptr) {
      Node* node = s.CreateNode(object, parent);
      node->SetName(name);
      return node;
    };
    Node* gate = add("Gate001", new host::BoxObject(12.5f));
    auto* camera = new host::HostCameraObject();
    camera->SetFOV(0, 0.3f);
    camera->SetClipDist(0, 1, 1234.5f);
    camera->SetConeState(1);
    camera->Enable(1);
    Node* cam = add("CamR001to002", camera, gate);
    auto* chunky = new ChunkyObject();
    std::strcpy(chunky->slot, "Gate001");
    chunky->frames = 77;
    chunky->GetParamBlock()->SetValue(0, 0, -5);
    chunky->GetParamBlock()->SetValue(1, 0, 1e-30f);
    Node* rail = add("Rail001to002", new host::WrapperObject(chunky), cam);
    add("Gate001", nullptr);
    Node* empty = add("", new host::BoxObject());
    rail->SetWireColor(RGBColor(1, 2, 3));
    // Set with animate mode still off, so it adds no key; the loop below makes the keys, at 0,
    // 192, 384 and 576, frames 0 to 3.
    cam->SetNodeTM(0, Matrix3({0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, -0.9f}, {1e9f, -1e-9f, 3}));
    s.Time().animateMode = true;
    for (int f = 0; f < 4; ++f) {
      Matrix3 m;
      m.PreRotateZ(0.37f * f);
      m.SetTrans({f / 3.0f, -f * 7.1f, 0.01f});
      cam->SetNodeTM(f * 192, m);
    }
    s.Time().animateMode = false;
    // Selected in another order than created (gate came first), so a file that only marked nodes
    // as selected would lose the order.
    s.GetSelection().Add(rail);
    s.GetSelection().Add(empty);
    s.GetSelection().Add(gate);
  }

  std::vector<uint8_t> Save(host::Host& from) {
    std::vector<uint8_t> bytes;
    std::string error;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this method has one to
    // return. After a failure the caller still gets the vector.
    EXPECT_TRUE(host::SaveSceneBytes(from, &bytes, &error)) << error;
    return bytes;
  }
};

TEST_F(SceneFileTest, ASavedSceneLoadsBackTheSameAndSavesToTheSameBytes) {
  BuildRichScene(host);
  std::string before = host::DumpScene(host);
  std::vector<uint8_t> bytes = Save(host);
  EXPECT_EQ(Save(host), bytes);

  host::Host other;
  // Registration belongs to one host: without it the rail's class would be unknown here, and the
  // load would warn and leave the node without its object.
  other.Classes().Register(&g_chunkyDesc);
  host::SceneLoadResult loaded = host::LoadSceneBytes(other, bytes.data(), bytes.size());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_TRUE(loaded.warnings.empty());
  EXPECT_EQ(host::DumpScene(other), before);
  EXPECT_EQ(Save(other), bytes);

  // What the dump does not show: the object's own chunks and the objects' kinds.
  auto* rail = other.GetScene().FindByName("Rail001to002");
  ASSERT_NE(rail, nullptr);
  auto* chunky = dynamic_cast<ChunkyObject*>(rail->GetObjectRef()->GetObjectBeneath());
  ASSERT_NE(chunky, nullptr);
  EXPECT_STREQ(chunky->slot, "Gate001");
  EXPECT_EQ(chunky->frames, 77);
  EXPECT_EQ(chunky->GetParamBlock()->GetOwner(), chunky);
  auto* camera = dynamic_cast<CameraObject*>(other.GetScene().FindByName("CamR001to002")->GetObjectRef());
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->GetFOV(0), 0.3f);
  EXPECT_EQ(camera->GetClipDist(0, 1), 1234.5f);
  EXPECT_EQ(camera->IsEnabled(), 1);
  // The newer duplicate "Gate001" (no object) is the one found by name; the box is the first child.
  EXPECT_EQ(other.GetScene().FindByName("Gate001")->GetObjectRef(), nullptr);
  auto* box = dynamic_cast<host::BoxObject*>(other.GetScene().Root()->Children()[0]->GetObjectRef());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Size(), 12.5f);
  EXPECT_EQ(other.TicksPerFrame(), 192);
  // New nodes go on with the colour cycle where the saved scene stood.
  EXPECT_EQ(other.GetScene().CreateNode(nullptr)->GetWireColor(), scene.CreateNode(nullptr)->GetWireColor());
}

TEST_F(SceneFileTest, ALoadedObjectIsCreatedThenGetsItsBlockThenLoads) {
  Add("Rail", new ChunkyObject());
  std::vector<uint8_t> bytes = Save(host);
  // Drops what building and saving logged, so the list below holds the calls of the load alone.
  g_calls.clear();
  ASSERT_TRUE(host::LoadSceneBytes(host, bytes.data(), bytes.size()).ok);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"create loading", "block", "load"}));
}

TEST_F(SceneFileTest, LoadingReplacesTheSceneAndResetsUndoAndAnimateMode) {
  Add("Old", nullptr);
  host::Host empty;
  std::vector<uint8_t> bytes = Save(empty);
  Node* kept = Add("Kept", nullptr);
  scene.GetSelection().Add(kept);
  // Puts a step on the undo list; with nothing there, a depth of 0 after the load would prove
  // nothing.
  theHold.Begin();
  scene.GetSelection().Clear();
  theHold.Accept("Select");
  host.SetAnimateMode(true);
  ASSERT_TRUE(host::LoadSceneBytes(host, bytes.data(), bytes.size()).ok);
  EXPECT_EQ(scene.NodeCount(), 0);
  EXPECT_EQ(host.Undo().Depth(), 0);
  EXPECT_FALSE(host.GetAnimateMode());
}

TEST_F(SceneFileTest, EveryTruncationAndAnyExtraByteIsRefusedAndTheSceneStaysAsItWas) {
  BuildRichScene(host);
  std::vector<uint8_t> bytes = Save(host);
  std::string before = host::DumpScene(host);
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    host::SceneLoadResult r = host::LoadSceneBytes(host, bytes.data(), cut);
    ASSERT_FALSE(r.ok) << cut;
    // A chunk opens with a 2-byte id and a 4-byte length, so from 6 bytes on the outer length can
    // be compared with the bytes at hand. Shorter input may get another message, as the empty file
    // does, so only the refusal is checked.
    if (cut >= 6) {
      ASSERT_EQ(r.error, "The scene file is damaged: the file is cut short (" + std::to_string(cut) + " bytes).");
    }
  }
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  host::SceneLoadResult r = host::LoadSceneBytes(host, longer.data(), longer.size());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("extra bytes"), std::string::npos) << r.error;
  // One comparison covers every load above, since none of them rebuilds the scene.
  EXPECT_EQ(host::DumpScene(host), before);
}

// Writes a scene file by hand, so that tests can damage one part of it.
struct Forge {
  std::vector<uint8_t> bytes;
  // Writes into this object's own vector, so a Forge is handed on by reference: the writer in a
  // copy would still point at the first one's bytes.
  host::ChunkBufferWriter w{&bytes};
  void Begin(uint16_t id) { w.BeginChunk(id); }
  void End() { w.EndChunk(); }
  void Raw(const void* p, uint32_t n) { w.Write(p, n, nullptr); }
  // The magic is exactly 8 bytes with no terminator, so a replacement needs at least that many.
  // The defaults are the pair a load accepts.
  void Header(uint32_t version = 1, const char* magic = "SKVSCENE") {
    Begin(sc::kHeader);
    Raw(magic, 8);
    w.PutU32(version);
    End();
  }
  void Time(int32_t rate = 30) {
    Begin(sc::kTime);
    for (int32_t v : {rate, 0, 16000, 0}) w.PutI32(v);
    End();
    Begin(sc::kColours);
    w.PutI32(0);
    End();
  }
  // Leaves the node chunk open, so that an object or keys can follow inside it; the caller closes
  // it with End(). The name has no terminator, its length is that of its chunk.
  void NodeStart(const std::string& name) {
    Begin(sc::kNode);
    Begin(sc::kName);
    Raw(name.data(), static_cast<uint32_t>(name.size()));
    End();
    Begin(sc::kColour);
    w.PutU32(0);
    End();
    Begin(sc::kPose);
    w.PutMatrix(Matrix3());
    End();
  }
  // Closes the class chunk but leaves the object chunk open for kParams and kData. After it two
  // End() calls are due, one for the object and one for the node.
  void Object(SClass_ID sclass, Class_ID id) {
    Begin(sc::kObject);
    Begin(sc::kClass);
    w.PutU32(sclass);
    w.PutU32(id.a);
    w.PutU32(id.b);
    End();
  }
  void Selection(std::vector<uint32_t> numbers) {
    Begin(sc::kSelection);
    w.PutU32(static_cast<uint32_t>(numbers.size()));
    for (uint32_t n : numbers) w.PutU32(n);
    End();
  }
};

TEST_F(SceneFileTest, ForeignAndDamagedFilesAreRefusedWithAMessageNamingWhatFailed) {
  // forge is a plain function pointer, so the lambdas below can't capture; what they need comes in
  // through the Forge. message is a part of the expected error, not the whole.
  struct Case {
    const char* what;
    void (*forge)(Forge&);
    const char* message;
  };
  const Case cases[] = {
      {"foreign",
       [](Forge& f) {
         f.bytes.assign({'h', 'e', 'l', 'l', 'o', '!', '!'});
       },
       "not a scene file"},
      {"empty", [](Forge&) {}, "The scene file is empty."},
      {"foreign chunk",
       [](Forge& f) {
         f.Begin(0x1234);
         f.End();
       },
       "not a scene file"},
      {"bad magic",
       [](Forge& f) {
         f.Begin(sc::kScene);
         f.Header(1, "SKVSCENX");
         f.End();
       },
       "not a scene file"},
      {"newer version",
       [](Forge& f) {
         f.Begin(sc::kScene);
         f.Header(2);
         f.End();
       },
       "version 2"},
      {"no time",
       [](Forge& f) {
         f.Begin(sc::kScene);
         f.Header();
         f.Selection({});
         f.End();
       },
       "time settings are missing"},
      {"frame rate 0",
       [](Forge& f) {
         f.Begin(sc::kScene);
         f.Header();
         f.Time(0);
         f.End();
       },
       "frame rate 0"},
      {"no selection",
       [](Forge& f) {
         f.Begin(sc::kScene);
         f.Header();
         f.Time();
         f.End();
       },
       "selection is missing"},
      {"unknown chunk",
       [](Forge& f) {
         f.Begin(sc::kScene);
         f.Header();
         f.Time();
         // The chunk itself is whole and empty: at this level an unknown id is refused, not
         // skipped as ChunkyObject::Load does with its own.
         f.Begin(0x77);
         f.End();
         f.Selection({});
         f.End();
       },
       "unknown chunk 0x77"},
      {"selection out of range",
       [](Forge& f) {
         f.Begin(sc::kScene);
         f.Header();
         f.Time();
         f.NodeStart("A");
         f.End();
         f.Selection({1});
         f.End();
       },
       "names node 1 of 1"},
      {"node without a pose",
       [](Forge& f) {
         f.Begin(sc::kScene);
         f.Header();
         f.Time();
         f.Begin(sc::kNode);
         f.Begin(sc::kName);
         f.Raw("Gate01", 6);
         f.End();
         f.Begin(sc::kColour);
         f.w.PutU32(0);
         f.End();
         f.End();
         f.Selection({});
         f.End();
       },
       "node 0 \"Gate01\": the pose is missing"},
      {"short pose",
       [](Forge& f) {
         f.Begin(sc::kScene);
         f.Header();
         f.Time();
         f.Begin(sc::kNode);
         f.Begin(sc::kName);
         f.Raw("G", 1);
         f.End();
         f.Begin(sc::kPose);
         f.w.PutU32(0);
         f.End();
         f.End();
         f.Selection({});
         f.End();
       },
       "the pose: cut short"},
      {"keys out of order",
       [](Forge& f) {
         f.Begin(sc::kScene);
         f.Header();
         f.Time();
         f.NodeStart("Cam");
         f.Begin(sc::kKeys);
         f.w.PutU32(2);
         // Equal times are the edge case: the second has to be greater than the first, not just no
         // smaller.
         for (int32_t t : {160, 160}) {
           f.w.PutI32(t);
           f.w.PutMatrix(Matrix3());
         }
         f.End();
         f.End();
         f.Selection({});
         f.End();
       },
       "times not increasing"},
      {"parameter of unknown type",
       [](Forge& f) {
         f.Begin(sc::kScene);
         f.Header();
         f.Time();
         f.NodeStart("Box");
         f.Object(GEOMOBJECT_CLASS_ID, BOX_OBJECT_CLASS_ID);
         f.Begin(sc::kParams);
         f.w.PutI32(1);
         f.w.PutU32(1);
         f.w.PutU8(7);
         f.w.PutU32(0);
         f.End();
         f.End();
         f.End();
         f.Selection({});
         f.End();
       },
       "entry 0 has unknown type 7"},
      {"object data that does not hold together",
       [](Forge& f) {
         f.Begin(sc::kScene);
         f.Header();
         f.Time();
         f.NodeStart("Rail");
         f.Object(GEOMOBJECT_CLASS_ID, kChunkyClassId);
         f.Begin(sc::kData);
         // The head is written raw, since Begin and End would fill in the true length: it
         // announces 100 bytes and none follow. kData itself is whole, so the damage shows only
         // when the chunks inside it are walked.
         f.w.PutU16(10066);
         f.w.PutU32(100);
         f.End();
         f.End();
         f.End();
         f.Selection({});
         f.End();
       },
       "object data: a chunk is cut short"},
  };
  // Gives the dump a node to lose; an empty scene would look untouched even after being cleared.
  Add("Survivor", nullptr);
  std::string before = host::DumpScene(host);
  for (const Case& c : cases) {
    Forge forge;
    c.forge(forge);
    host::SceneLoadResult r = host::LoadSceneBytes(host, forge.bytes.data(), forge.bytes.size());
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
  }
  EXPECT_EQ(host::DumpScene(host), before);
}

TEST_F(SceneFileTest, ObjectsThatCannotBeRebuiltAsStoredAreReportedAndTheRestLoads) {
  Forge f;
  f.Begin(sc::kScene);
  f.Header();
  f.Time();
  f.NodeStart("Ghost");  // a class nobody registered
  f.Object(GEOMOBJECT_CLASS_ID, Class_ID(0xabc, 0xdef));
  f.End();
  f.End();
  f.NodeStart("Box");  // a block of the wrong types
  f.Object(GEOMOBJECT_CLASS_ID, BOX_OBJECT_CLASS_ID);
  f.Begin(sc::kParams);
  f.w.PutI32(1);
  f.w.PutU32(1);
  // One int entry of value 4, well formed but not what the box's block has, so the box keeps its
  // default size instead of taking 4.
  f.w.PutU8(sc::kParamInt);
  f.w.PutI32(4);
  f.End();
  f.End();
  f.End();
  f.NodeStart("Rail");  // its own Load reports a short chunk
  f.Object(GEOMOBJECT_CLASS_ID, kChunkyClassId);
  f.Begin(sc::kParams);
  f.w.PutI32(1);
  f.w.PutU32(3);
  // The types match ChunkyObject's constructor, so this block is accepted. 9 is written as raw
  // bits: entry 0 reads back as 9, while the float in the middle gets a tiny number.
  for (uint8_t t : {sc::kParamInt, sc::kParamFloat, sc::kParamInt}) {
    f.w.PutU8(t);
    f.w.PutU32(9);
  }
  f.End();
  f.Begin(sc::kData);
  f.Begin(10068);
  // Two bytes where Load asks for four. The chunk is properly closed, so the file as a whole holds
  // together and it is left to the object to report the error, which becomes a warning.
  f.w.PutU16(1);
  f.End();
  f.End();
  f.End();
  f.End();
  // Not in file order: Rail is node 2 and Ghost node 0, and the selection has to come back that
  // way round.
  f.Selection({2, 0});
  f.End();

  host::SceneLoadResult r = host::LoadSceneBytes(host, f.bytes.data(), f.bytes.size());
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.warnings.size(), 3u);
  EXPECT_NE(r.warnings[0].find("node \"Ghost\": no class answers super class 0x10, Class_ID (0xabc, 0xdef)"),
            std::string::npos)
      << r.warnings[0];
  EXPECT_NE(r.warnings[1].find("node \"Box\": the stored parameters do not match the Box class"), std::string::npos)
      << r.warnings[1];
  EXPECT_NE(r.warnings[2].find("node \"Rail\": the Chunky object reported an error"), std::string::npos)
      << r.warnings[2];
  EXPECT_EQ(scene.NodeCount(), 3);
  EXPECT_EQ(scene.FindByName("Ghost")->GetObjectRef(), nullptr);
  EXPECT_EQ(dynamic_cast<host::BoxObject*>(scene.FindByName("Box")->GetObjectRef())->Size(), host::kDefaultBoxSize);
  int v = 0;
  // The block was set before Load reported its error, and the object is kept with those
  // parameters.
  scene.FindByName("Rail")->GetObjectRef()->GetParamBlock()->GetValue(0, 0, v);
  EXPECT_EQ(v, 9);
  ASSERT_EQ(scene.GetSelection().Count(), 2);
  EXPECT_STREQ(scene.GetSelection().Get(0)->GetName(), "Rail");
  EXPECT_STREQ(scene.GetSelection().Get(1)->GetName(), "Ghost");
}

TEST_F(SceneFileTest, AFailedSaveWritesNothingAndSaysWhich) {
  auto* chunky = new ChunkyObject();
  chunky->failSave = true;
  Add("Rail001to002", chunky);
  std::vector<uint8_t> bytes = {1, 2, 3};
  std::string error;
  EXPECT_FALSE(host::SaveSceneBytes(host, &bytes, &error));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(error, "the Chunky object of node \"Rail001to002\" could not be saved");

  auto path = std::filesystem::temp_directory_path() / "skelvane-scene-test-missing-dir" / "x.scene";
  chunky->failSave = false;
  EXPECT_FALSE(host::SaveSceneFile(host, path.string(), &error));
  EXPECT_NE(error.find("Can't create"), std::string::npos);
  host::SceneLoadResult r = host::LoadSceneFile(host, path.string());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("Can't open"), std::string::npos);
}

TEST_F(SceneFileTest, ASceneTooDeepToLoadAgainIsNotSaved) {
  Node* parent = nullptr;
  // The first link lies under the root at level 1, so the loop ends with a chain exactly at the
  // limit. That one saves and loads; one more, level 1001, must be refused at the save.
  for (int depth = 1; depth <= host::kMaxNodeDepth; ++depth) parent = Add("Link", nullptr, parent);
  std::vector<uint8_t> bytes = Save(host);
  host::Host other;
  ASSERT_TRUE(host::LoadSceneBytes(other, bytes.data(), bytes.size()).ok);
  Add("Link", nullptr, parent);
  std::string error;
  EXPECT_FALSE(host::SaveSceneBytes(host, &bytes, &error));
  EXPECT_EQ(error, "node \"Link\" lies deeper than 1000 levels");
}

TEST_F(SceneFileTest, FilesOnDiskRoundTrip) {
  BuildRichScene(host);
  TempDir temp;
  auto path = temp.path() / "rich.scene";
  std::string error;
  ASSERT_TRUE(host::SaveSceneFile(host, path.string(), &error)) << error;
  host::Host other;
  other.Classes().Register(&g_chunkyDesc);
  host::SceneLoadResult r = host::LoadSceneFile(other, path.string());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(host::DumpScene(other), host::DumpScene(host));
}

}  // namespace
