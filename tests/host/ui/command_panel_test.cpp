// The command panel: the utility panel's pages, pick modes with their clicks, the select-by-name
// dialog, the creation driver's refusals, and the viewport's mapping and hit test.
#include "host/ui/command_panel.h"

#include <gtest/gtest.h>

#include "host/core/host_interface.h"
#include "host/ui/rollup_pages.h"
#include "host/ui/viewport.h"
#include "host/ui/window_registry.h"
#include "tests/support/test_objects.h"
#include "tests/support/window_system_fixture.h"

namespace {

constexpr int kUtilityPage = 400;
constexpr int kGoButton = 7;
// PageProc is a plain function with no object behind it, so it counts here. The count outlives a
// test, and one that reads it has to zero it first.
int pagePresses = 0;

intptr_t PageProc(WindowHandle, unsigned message, uintptr_t wParam, intptr_t) {
  // The low 16 bits of wParam hold the control's id. The notification code above them is masked
  // off.
  if (message == WM_COMMAND && (wParam & 0xffff) == kGoButton) ++pagePresses;
  return 1;
}

// Adds one rollup page when editing begins and deletes it when editing ends, so page and ended
// show whether the panel made both calls. The module must be set before BeginEditParams, which
// passes it on with the page's template id.
class TestUtility : public UtilityObj {
 public:
  Class_ID ClassID() const override { return Class_ID(0x55, 0x66); }
  std::string GetClassName() const override { return "Test utility"; }
  void BeginEditParams(IObjParam* ip) override {
    ip_ = ip;
    page = ip->AddRollupPage(module, kUtilityPage, PageProc, "Tools", 0);
  }
  void EndEditParams(IObjParam*) override {
    // Goes through the interface kept by BeginEditParams, so the page is deleted by the object
    // that added it. This relies on BeginEditParams having run first.
    ip_->DeleteRollupPage(page);
    page = nullptr;
    ++ended;
  }
  ModuleHandle module = nullptr;
  WindowHandle page = nullptr;
  int ended = 0;

 private:
  IObjParam* ip_ = nullptr;
};

class UtilityDesc : public ClassDesc {
 public:
  // Gives out the descriptor's own member instead of a new object, so a test can inspect the very
  // instance the panel edits. The descriptor keeps ownership, and the caller must not delete the
  // result.
  Object* Create(bool) override { return &utility; }
  std::string ClassName() const override { return "Test utility"; }
  SClass_ID SuperClassID() const override { return UTILITY_CLASS_ID; }
  Class_ID ClassID() const override { return utility.ClassID(); }
  std::string Category() const override { return "Tests"; }
  TestUtility utility;
};

// Accepts the nodes whose name begins with "ok".
class NameFilter : public PickNodeCallback {
 public:
  bool Filter(SceneNode* node) override { return std::string(node->GetName()).starts_with("ok"); }
};

class CountingMode : public PickModeCallback {
 public:
  bool HitTest(IObjParam* ip, ViewExp* vpt, IPoint2 screen, int) override {
    // Whether this is a hit depends on the name filter as well as the position. Pick is not given
    // the node, so it reads it from the viewport's closest hit.
    return ip->PickNode(vpt, screen, &filter) != nullptr;
  }
  bool Pick(IObjParam*, ViewExp* vpt) override {
    picked = vpt->GetClosestHit();
    return endOnPick;
  }
  bool RightClick(IObjParam*, ViewExp*) override {
    ++rightClicks;
    return endOnRightClick;
  }
  void EnterMode(IObjParam*) override { ++entered; }
  void ExitMode(IObjParam*) override { ++exited; }
  NameFilter filter;
  SceneNode* picked = nullptr;
  // Returning true from Pick or RightClick ends the mode; false keeps it current.
  bool endOnPick = true, endOnRightClick = true;
  int entered = 0, exited = 0, rightClicks = 0;
};

class ByName : public SelectByNameRequest {
 public:
  std::string Title() override { return "Choose"; }
  std::string ButtonText() override { return "Take"; }
  bool SingleSelection() override { return true; }
  // Uses the same "ok" prefix rule as picking in the viewport.
  bool Accepts(SceneNode* node) override { return NameFilter().Filter(node); }
  void Chosen(const std::vector<SceneNode*>& nodes) override { chosen = nodes; }
  std::vector<SceneNode*> chosen;
};

class CommandPanelTest : public testing_support::WindowSystemTest {
 protected:
  void SetUp() override {
    WindowSystemTest::SetUp();
    // The active viewport is shared between tests, so the scale or closest hit set by one must not
    // reach the next.
    host::ActiveViewport().Reset();
    ResourceTable r;
    DialogTemplate page{kUtilityPage, "", 108, 40, {}};
    page.controls = {{kGoButton, ControlKind::Button, "Go", false, false, false, 0}};
    r.dialogs[kUtilityPage] = page;
    // The utility needs this handle before its panel opens, because its page is built from the
    // template registered here.
    utilityDesc.utility.module = Register(r);
    host.Classes().Register(&utilityDesc);
  }
  void TearDown() override {
    // Closing an open utility panel calls EndEditParams on the utility, so it is done while the
    // host, the descriptor and the window system are all still there.
    host::Panels().CloseAll();
    WindowSystemTest::TearDown();
  }
  SceneNode* Add(const char* name, Point3 at = {}) {
    SceneNode* node = host.CreateObjectNode(new TestObject(Class_ID(1, 2)));
    node->SetName(name);
    // The axes are left unrotated and unscaled, so the node differs from the others only by its
    // position.
    node->SetNodeTM(0, Matrix3({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, at));
    return node;
  }
  // The host is declared before the guard that points to it, so it is built first and destroyed
  // last.
  host::Host host;
  host::ScopedHost installed{&host};
  UtilityDesc utilityDesc;
};

TEST_F(CommandPanelTest, AUtilityShowsItsPageWhileItsPanelIsOpen) {
  pagePresses = 0;
  ASSERT_TRUE(host::Panels().OpenUtility(&utilityDesc));
  ASSERT_NE(utilityDesc.utility.page, nullptr);
  char title[16] = {};
  GetWindowText(utilityDesc.utility.page, title, sizeof title);
  EXPECT_STREQ(title, "Tools");
  EXPECT_TRUE(host::Panels().Operate(host::PressAction(kGoButton)));
  EXPECT_EQ(pagePresses, 1);
  std::string why;
  EXPECT_FALSE(host::Panels().Operate(host::PressAction(99), &why));
  EXPECT_EQ(why, "no open rollup has control 99");
  host::Panels().CloseAll();
  EXPECT_EQ(utilityDesc.utility.ended, 1);
  EXPECT_TRUE(host::OpenRollupPages().empty());
  // With the page deleted, the id that worked above no longer finds a control.
  EXPECT_FALSE(host::Panels().Operate(host::PressAction(kGoButton)));
}

TEST_F(CommandPanelTest, OnePickModeAtATimeWithItsClicks) {
  SceneNode* good = Add("ok1", {30, -40, 0});
  SceneNode* bad = Add("no1");
  CountingMode first, second;
  host::Panels().SetPickMode(&first);
  EXPECT_EQ(first.entered, 1);
  // Setting a mode while another is current makes the panel leave the old one, without a
  // ClearPickMode in between.
  host::Panels().SetPickMode(&second);
  EXPECT_EQ(first.exited, 1);
  EXPECT_EQ(host::Panels().GetCurPickMode(), &second);

  // The filter turns "no1" down, so Pick is not reached and the mode stays current for the next
  // click.
  EXPECT_FALSE(host::Panels().ClickNode(bad));
  EXPECT_EQ(second.picked, nullptr);
  EXPECT_TRUE(host::Panels().ClickNode(good));
  EXPECT_EQ(second.picked, good);
  EXPECT_EQ(host::ActiveViewport().GetClosestHit(), good);
  // Pick returned true because endOnPick is set, so the panel left the mode by itself.
  EXPECT_EQ(host::Panels().GetCurPickMode(), nullptr);
  EXPECT_EQ(second.exited, 1);

  // A mode that stays after a right click is left when the person gives up.
  second.endOnRightClick = false;
  host::Panels().SetPickMode(&second);
  // Several right clicks are tried before giving up, so a mode that refuses to end cannot hold the
  // caller forever. It is still current afterwards, and ClearPickMode is what takes exited from 1
  // to 2.
  host::Panels().LetThePersonPick();
  EXPECT_GT(second.rightClicks, 1);
  EXPECT_EQ(host::Panels().GetCurPickMode(), &second);
  host::Panels().ClearPickMode();
  EXPECT_EQ(second.exited, 2);
  EXPECT_FALSE(host::Panels().RightClick());
}

TEST_F(CommandPanelTest, SelectByNameOffersTheAcceptedNodesInListOrder) {
  Add("ok1");
  Add("no1");
  SceneNode* ok2 = Add("ok2");
  ByName request;
  EXPECT_FALSE(host::Panels().DoSelectByName(request));  // nothing queued: cancelled
  // A name that Accepts turns down is noted and fails the call. That uses up the answer, so the
  // next call gets "ok2".
  op.QueueByName("no1");
  EXPECT_FALSE(host::Panels().DoSelectByName(request));
  EXPECT_EQ(Transcript().back(), "byname no1: not offered");
  op.QueueByName("ok2");
  EXPECT_TRUE(host::Panels().DoSelectByName(request));
  EXPECT_EQ(request.chosen, std::vector<SceneNode*>{ok2});
}

TEST_F(CommandPanelTest, PanelsRefuseWhatTheyCannotOpen) {
  // SetUp registers just the utility, so no geometric class with this id is found. With no
  // creation panel open, the drag below has nothing to create.
  EXPECT_FALSE(host::Panels().OpenCreatePanel(GEOMOBJECT_CLASS_ID, Class_ID(9, 9)));
  EXPECT_FALSE(host::Panels().MouseCreate({0, 0, 10, 10}));
  EXPECT_FALSE(host::Panels().Modify(Add("plain")));  // not a geometric object
  EXPECT_FALSE(host::Panels().Modify(nullptr));
  EXPECT_EQ(host::Panels().ModifiedObject(), nullptr);
}

TEST_F(CommandPanelTest, TheViewportMapsPixelsToThePlaneAndHitsFaces) {
  host::Viewport& view = host::ActiveViewport();
  view.SetUnitsPerPixel(2);
  // Screen y grows downwards and world y upwards, so at 2 units per pixel the pixel (3, 4) becomes
  // x = 3 * 2 = 6 and y = -(4 * 2) = -8, on the plane z = 0.
  EXPECT_EQ(view.SnapPoint({3, 4}), Point3(6, -8, 0));
  // The way back ignores height: z = 5 still gives pixel (3, 4).
  EXPECT_EQ(view.ScreenPoint({6, -8, 5}).x, 3);
  EXPECT_EQ(view.ScreenPoint({6, -8, 5}).y, 4);
  view.SetUnitsPerPixel(0);  // refused
  EXPECT_EQ(view.UnitsPerPixel(), 2);

  Mesh triangle;
  triangle.setNumVerts(3);
  triangle.setVert(0, {0, 0, 0});
  triangle.setVert(1, {40, 0, 0});
  triangle.setVert(2, {0, -40, 0});
  triangle.setNumFaces(1);
  triangle.faces[0].setVerts(0, 1, 2);
  GraphicsWindow* gw = view.getGW();
  // Moved by 100 along x and seen at 2 units per pixel, the triangle has its corners at pixels
  // (50, 0), (70, 0) and (50, 20). The point (55, 5) lies inside, (48, 2) is 2 pixels left of the
  // edge and so within the reach of 4, and (80, 30) is well beyond it.
  gw->setTransform(Matrix3({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {100, 0, 0}));
  HitRegion region;
  IPoint2 inside{55, 5}, nearCorner{48, 2}, outside{80, 30};
  MakeHitRegion(region, HITTYPE_POINT, 0, 4, &inside);
  EXPECT_TRUE(gw->HitTestMesh(triangle, region, true));
  MakeHitRegion(region, HITTYPE_POINT, 0, 4, &nearCorner);
  EXPECT_TRUE(gw->HitTestMesh(triangle, region, true));
  MakeHitRegion(region, HITTYPE_POINT, 0, 4, &outside);
  EXPECT_FALSE(gw->HitTestMesh(triangle, region, true));
  triangle.faces[0].setVerts(0, 1, 7);  // a face naming a vertex the mesh lacks is no hit
  MakeHitRegion(region, HITTYPE_POINT, 0, 4, &inside);
  EXPECT_FALSE(gw->HitTestMesh(triangle, region, true));
}

}  // namespace
