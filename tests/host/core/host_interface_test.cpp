/*
 * Drives a whole host through its public interface: installation, clear listeners, time and frame
 * rate, selection with undo, the prompt stack, redraws, numbered commands, creation failures,
 * class lookup and wrappers. Each test starts from the fixture's host, which is also what
 * GetCOREInterface returns, so free functions such as GetTicksPerFrame and the global theHold act
 * on it. Recording objects placed in nodes report what the host did to them.
 */
#include "host/core/host_interface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/camera_object.h"
#include "host/core/wrapper_object.h"
#include "tests/host/core/recording_object.h"
#include "tests/support/fresh_host.h"

namespace {

using core_test::RecordingObject;
using HostTest = testing_support::FreshHostTest;

// Names the node straight away, so it may be called only while node creation is not set to fail.
// Without an object the node gets a fresh recording one.
SceneNode* MakeNode(HostInterface& ip, const char* name, Object* object = nullptr) {
  SceneNode* node = ip.CreateObjectNode(object ? object : new RecordingObject());
  node->SetName(name);
  return node;
}

TEST_F(HostTest, TheInstalledHostIsTheInterfaceUntilMadeUnavailableOrDropped) {
  EXPECT_EQ(GetCOREInterface(), &host);
  host::SetInterfaceAvailable(false);
  EXPECT_EQ(GetCOREInterface(), nullptr);
  EXPECT_EQ(GetTicksPerFrame(), 160);  // still the host's frame rate
  host::SetInterfaceAvailable(true);
  {
    host::Host other;
    // Declared after the other host, so it is destroyed first and puts the earlier host back while
    // both still exist.
    host::ScopedHost inner(&other);
    EXPECT_EQ(GetCOREInterface(), &other);
  }
  EXPECT_EQ(GetCOREInterface(), &host);
  auto* dropped = new host::Host;
  host::InstallHost(dropped);
  // Deleting the installed host also uninstalls it, so callers get null instead of a dangling
  // pointer.
  delete dropped;
  EXPECT_EQ(GetCOREInterface(), nullptr);
  host::InstallHost(&host);
}

// Counts its tellings and checks that the scene it hears of is still whole.
class ClearCounter : public host::SceneClearListener {
 public:
  void SceneClearing(host::Host& h) override {
    ++told;
    nodesWhenTold = h.GetScene().NodeCount();
  }
  int told = 0;
  // A node count cannot be negative, so -1 means that the listener was never told.
  int nodesWhenTold = -1;
};

TEST_F(HostTest, ClearListenersHearOnceBeforeTheSceneIsEmptied) {
  ClearCounter once, removed;
  host.AddClearListener(&once);
  // Adding the same listener twice registers it once; otherwise told would be 2 after the reset.
  host.AddClearListener(&once);
  host.AddClearListener(&removed);
  host.RemoveClearListener(&removed);
  MakeNode(host, "A");
  host.Reset();
  EXPECT_EQ(once.told, 1);
  EXPECT_EQ(once.nodesWhenTold, 1);
  EXPECT_EQ(removed.told, 0);
  host.Reset();  // told once, then forgotten until added again
  EXPECT_EQ(once.told, 1);

  // Lives outside the block because the host's destructor calls it; the count of 1 shows that the
  // scene still has its node then.
  ClearCounter atEnd;
  {
    host::Host going;
    going.AddClearListener(&atEnd);
    going.GetScene().CreateNode(new RecordingObject());
  }
  EXPECT_EQ(atEnd.told, 1);
  EXPECT_EQ(atEnd.nodesWhenTold, 1);
}

TEST_F(HostTest, TimeDefaultsFrameRateAndReset) {
  EXPECT_EQ(GetTicksPerFrame(), 160);
  // The default range is 100 frames at 160 ticks each, 16000 in all.
  EXPECT_EQ(host.GetAnimRange(), Interval(0, 100 * 160));
  EXPECT_EQ(host.GetTime(), 0);
  EXPECT_FALSE(host.GetAnimateMode());
  EXPECT_TRUE(host.SetFrameRate(25));
  // A second has 4800 ticks, so 25 frames a second gives 4800 / 25 = 192 ticks a frame.
  EXPECT_EQ(GetTicksPerFrame(), 192);
  // Zero and negative rates are refused, and so is 4801, where a frame would be shorter than one
  // tick. The rate set before stays.
  for (int bad : {0, -30, 4801}) EXPECT_FALSE(host.SetFrameRate(bad)) << bad;
  EXPECT_EQ(host.FrameRate(), 25);
  host.SetAnimRange(Interval(-160, 480));
  host.SetTime(320);
  host.SetAnimateMode(true);
  host.Reset();
  EXPECT_EQ(GetTicksPerFrame(), 160);
  EXPECT_EQ(host.GetAnimRange(), Interval(0, 16000));
  EXPECT_EQ(host.GetTime(), 0);
  EXPECT_FALSE(host.GetAnimateMode());
}

TEST_F(HostTest, NodeTransformsFollowTheHostsAnimateMode) {
  SceneNode* node = MakeNode(host, "Cam");
  Matrix3 pose;
  pose.SetTrans({1, 2, 3});
  node->SetNodeTM(0, pose);
  EXPECT_EQ(node->NumKeys(), 0);
  // The same call that just moved the node without a key now also sets one, at 3 * 160 = 480.
  host.SetAnimateMode(true);
  node->SetNodeTM(3 * GetTicksPerFrame(), pose);
  ASSERT_EQ(node->NumKeys(), 1);
  EXPECT_EQ(node->GetKeyTime(0), 480);
  // An index past the last key gives 0.
  EXPECT_EQ(node->GetKeyTime(1), 0);
  EXPECT_EQ(node->GetObjectTM(480), pose);
}

TEST_F(HostTest, SelectionKeepsItsOrder) {
  SceneNode* a = MakeNode(host, "A");
  SceneNode* b = MakeNode(host, "B");
  SceneNode* c = MakeNode(host, "C");
  // Without a second argument the node replaces the selection; with false it is added at the end.
  host.SelectNode(b);
  host.SelectNode(c, false);
  host.SelectNode(a, false);
  host.SelectNode(c, false);  // already selected: keeps its place
  ASSERT_EQ(host.GetSelNodeCount(), 3);
  EXPECT_EQ(host.GetSelNode(0), b);
  EXPECT_EQ(host.GetSelNode(1), c);
  EXPECT_EQ(host.GetSelNode(2), a);
  EXPECT_EQ(host.GetSelNode(3), nullptr);
  EXPECT_TRUE(a->Selected());
  host.SelectNode(a);
  EXPECT_EQ(host.GetSelNodeCount(), 1);
  EXPECT_FALSE(b->Selected());
  // Neither the root node nor null can be selected, and asking for it leaves the selection alone.
  host.SelectNode(host.GetRootNode(), false);
  host.SelectNode(nullptr, false);
  EXPECT_EQ(host.GetSelNodeCount(), 1);
  host.ClearNodeSelection();
  EXPECT_EQ(host.GetSelNodeCount(), 0);
  EXPECT_FALSE(a->Selected());
}

TEST_F(HostTest, AHoldMakesTheSelectionChangesBetweenItsEndsOneUndoStep) {
  SceneNode* a = MakeNode(host, "A");
  SceneNode* b = MakeNode(host, "B");
  SceneNode* c = MakeNode(host, "C");
  host.SelectNode(a);
  theHold.Begin();
  host.SelectNode(b);
  host.SelectNode(c, false);
  theHold.Accept("Select");
  // Two selection calls were made, but the step is recorded once, at Accept.
  EXPECT_EQ(host.Undo().Depth(), 1);
  EXPECT_EQ(host.Undo().NextName(), "Select");

  // A hold that leaves the selection as it was adds no step; nested holds are one.
  theHold.Begin();
  theHold.Begin();
  host.ClearNodeSelection();
  // Closes only the inner hold. The comparison waits for the outermost Accept, when b and c are
  // selected again in the order they had at the outer Begin, so the clearing in between leaves no
  // step.
  theHold.Accept("Select");
  host.SelectNode(b);
  host.SelectNode(c, false);
  theHold.Accept("Select");
  EXPECT_EQ(host.Undo().Depth(), 1);

  // Changes outside a hold are not undone.
  host.SelectNode(c);
  // Undo brings back the selection as it was at the step's Begin, which is a alone, and not the b
  // and c that stood before the last change.
  EXPECT_TRUE(host.UndoLastStep());
  ASSERT_EQ(host.GetSelNodeCount(), 1);
  EXPECT_EQ(host.GetSelNode(0), a);
  EXPECT_FALSE(host.UndoLastStep());
  theHold.Accept("stray");  // without Begin: nothing happens
  EXPECT_EQ(host.Undo().Depth(), 0);
}

TEST_F(HostTest, UndoLeavesOutNodesDeletedSince) {
  SceneNode* a = MakeNode(host, "A");
  SceneNode* b = MakeNode(host, "B");
  host.SelectNode(a);
  host.SelectNode(b, false);
  theHold.Begin();
  host.ClearNodeSelection();
  theHold.Accept("Select");
  // The step remembers a and b, but by the time it is undone only b is still in the scene.
  host.DeleteNode(a);
  ASSERT_TRUE(host.UndoLastStep());
  ASSERT_EQ(host.GetSelNodeCount(), 1);
  EXPECT_EQ(host.GetSelNode(0), b);
  EXPECT_FALSE(a->Selected());
}

TEST_F(HostTest, StatusLineIsAStackAndAnEmptyPopIsHarmless) {
  host.PopPrompt();
  host.PushPrompt("Saving text file...");
  host.PushPrompt("Saving <Gate001> ...");
  EXPECT_EQ(host.Status().Top(), "Saving <Gate001> ...");
  host.PopPrompt();
  EXPECT_EQ(host.Status().Top(), "Saving text file...");
  host.PopPrompt();
  // One pop more than there were pushes; the depth stays at 0 instead of going below it.
  host.PopPrompt();
  EXPECT_EQ(host.Status().Top(), "");
  EXPECT_EQ(host.Status().Depth(), 0);
}

TEST_F(HostTest, RedrawShowsEveryNodeInListOrderEvenWhenObjectsRenameThemselves) {
  auto* a = new RecordingObject();
  auto* b = new RecordingObject();
  auto* c = new RecordingObject();
  MakeNode(host, "A", a);
  SceneNode* nb = MakeNode(host, "B", b);
  MakeNode(host, "C", c);
  host.GetScene().Attach(host.GetScene().Own(nb), host.GetScene().Own(host.GetNodeByName("A")));
  // Showing C renames it and deletes B: the walk goes on over its copy, B's handle still valid.
  c->onDisplay = [](SceneNode* node) {
    node->SetName("Rail001to002");
    GetCOREInterface()->DeleteNode(GetCOREInterface()->GetNodeByName("B"));
  };
  host.SetTime(320);
  host.ExecuteCommand(71);
  // The object notes the name before its hook runs, so the old name is what is recorded here.
  EXPECT_EQ(c->displayed, std::vector<std::string>{"C"});
  EXPECT_EQ(a->displayed, std::vector<std::string>{"A"});
  // B was never shown, so C came before it in the walk although it was created later, and a node
  // deleted on the way is passed over.
  EXPECT_TRUE(b->displayed.empty());
  EXPECT_EQ(a->displayTimes, std::vector<TimeValue>{320});
  EXPECT_NE(host.GetNodeByName("Rail001to002"), nullptr);
  // B is gone by now, so the hook must not run again in the redraws below and look it up.
  c->onDisplay = nullptr;

  host.ExecuteCommand(19);
  host.RedrawViews(0);
  // Command 19 redraws at the host's current time, 320, while RedrawViews uses the time it is
  // given.
  EXPECT_EQ(a->displayTimes, (std::vector<TimeValue>{320, 320, 0}));
  EXPECT_EQ(host.RedrawCount(), 3);
}

TEST_F(HostTest, CommandsAreRecordedInOrderAndHandlersGiveThemAMeaning) {
  std::vector<int> heard;
  host.Commands().SetHandler(49, [&](int id) { heard.push_back(id); });
  host.Commands().SetHandler(71, [&](int id) { heard.push_back(id); });  // replaces the redraw
  for (int id : {138, 49, 109, 71, 19}) host.ExecuteCommand(id);
  // The log keeps ids that have no handler too, such as 138 and 109.
  EXPECT_EQ(host.Commands().Log(), (std::vector<int>{138, 49, 109, 71, 19}));
  EXPECT_EQ(heard, (std::vector<int>{49, 71}));
  EXPECT_EQ(host.RedrawCount(), 1);  // only 19
  // A null handler takes the replacement away and the built-in redraw answers 71 again.
  host.Commands().SetHandler(71, nullptr);
  host.ExecuteCommand(71);
  EXPECT_EQ(host.RedrawCount(), 2);
}

TEST_F(HostTest, CreationSwitchesMakeNodeAndObjectCreationGiveNull) {
  // One creation succeeds, then each one fails until Clear; that leaves the first node and the one
  // made after Clear, two in all.
  host.NodeCreationFailure().FailAfter(1);
  EXPECT_NE(host.CreateObjectNode(new RecordingObject()), nullptr);
  EXPECT_EQ(host.CreateObjectNode(new RecordingObject()), nullptr);  // the object is the host's: no leak
  EXPECT_EQ(host.CreateObjectNode(new RecordingObject()), nullptr);
  host.NodeCreationFailure().Clear();
  EXPECT_NE(host.CreateObjectNode(new RecordingObject()), nullptr);
  EXPECT_EQ(host.GetScene().NodeCount(), 2);

  host.ObjectCreationFailure().FailAfter(0);
  EXPECT_EQ(host.CreateInstance(CAMERA_CLASS_ID, CAMERA_OBJECT_CLASS_ID), nullptr);
  host.ObjectCreationFailure().Clear();
  Object* camera = host.CreateInstance(CAMERA_CLASS_ID, CAMERA_OBJECT_CLASS_ID);
  ASSERT_NE(camera, nullptr);
  EXPECT_NE(dynamic_cast<CameraObject*>(camera), nullptr);
  // No node holds this object, so the caller has to release it.
  camera->DeleteThis();
}

TEST_F(HostTest, CreateInstanceReachesRegisteredDescriptorsByBothKeys) {
  struct Desc : ClassDesc {
    Object* Create(bool) override { return new RecordingObject(); }
    std::string ClassName() const override { return "Recording"; }
    SClass_ID SuperClassID() const override { return GEOMOBJECT_CLASS_ID; }
    Class_ID ClassID() const override { return core_test::kRecordingClassId; }
    std::string Category() const override { return "Tests"; }
    // A file reset adds 10 and any other adds 1, so the sum shows which kind arrived; a single
    // host reset must leave exactly 10.
    void ResetClassParams(bool fileReset) override { resets += fileReset ? 10 : 1; }
    int resets = 0;
  } desc;
  EXPECT_EQ(host.CreateInstance(GEOMOBJECT_CLASS_ID, core_test::kRecordingClassId), nullptr);
  ASSERT_TRUE(host.Classes().Register(&desc));
  // The pair of super class and class id is already taken, so a second registration is refused.
  EXPECT_FALSE(host.Classes().Register(&desc));
  Object* made = host.CreateInstance(GEOMOBJECT_CLASS_ID, core_test::kRecordingClassId);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassID(), core_test::kRecordingClassId);
  made->DeleteThis();
  // Same Class_ID under another super class is another class.
  EXPECT_EQ(host.CreateInstance(CAMERA_CLASS_ID, core_test::kRecordingClassId), nullptr);
  // Both halves of a Class_ID count: the first matches the registered one here, the second does
  // not.
  EXPECT_EQ(host.CreateInstance(GEOMOBJECT_CLASS_ID, Class_ID(0x5eed0001, 0x3)), nullptr);

  host.Reset();
  EXPECT_EQ(desc.resets, 10);
}

TEST_F(HostTest, AWrapperShowsTheObjectBeneathIt) {
  auto* inner = new RecordingObject();
  auto* wrapper = new host::WrapperObject(inner);
  SceneNode* node = MakeNode(host, "Gate001", wrapper);
  EXPECT_EQ(node->GetObjectRef()->SuperClassID(), WRAPPER_CLASS_ID);
  EXPECT_EQ(node->GetObjectRef()->GetObjectBeneath(), inner);
  host.RedrawViews(0);
  // The wrapper passes the display on together with its node, so the inner object sees the name of
  // the node that holds the wrapper.
  EXPECT_EQ(inner->displayed, std::vector<std::string>{"Gate001"});
  // Taking the layer off again leaves the inner object whole.
  node->SetObjectRef(inner);
  EXPECT_EQ(wrapper->GetObjectBeneath(), nullptr);
  EXPECT_EQ(node->GetObjectRef(), inner);
  // And wrapping what a node holds keeps it alive beneath the new layer.
  node->SetObjectRef(new host::WrapperObject(inner));
  host.RedrawViews(0);
  EXPECT_EQ(inner->displayed.size(), 2u);
}

}  // namespace
