// Parameter maps: a page whose spinners, check boxes and radio buttons show and write a block's or an
// array's values, and that hands its other commands to the owner's procedure.
#include "host/ui/param_map.h"

#include <gtest/gtest.h>

#include "host/core/host_interface.h"
#include "host/ui/command_panel.h"
#include "host/ui/rollup_pages.h"
#include "host/ui/window_registry.h"
#include "tests/support/window_system_fixture.h"

namespace {

constexpr int kPage = 300;

// One page serves all the tests: edits 10 and 12 pair with spinners 11 and 13, 30 and 31 are a
// radio pair, and 40 to 42 hold the three parts of a point. No descriptor names button 50, so its
// command can only matter to the owner's procedure.
ResourceTable Resources() {
  ResourceTable r;
  DialogTemplate page{kPage, "", 108, 100, {}};
  page.controls = {
      {10, ControlKind::Edit, "", false, false, false, 0},
      {11, ControlKind::Spinner, "", false, false, false, 0},
      {12, ControlKind::Edit, "", false, false, false, 0},
      {13, ControlKind::Spinner, "", false, false, false, 0},
      {20, ControlKind::CheckBox, "On", false, false, false, 0},
      {30, ControlKind::RadioButton, "A", false, false, false, 0},
      {31, ControlKind::RadioButton, "B", false, false, false, 0},
      {40, ControlKind::Edit, "", false, false, false, 0},
      {41, ControlKind::Edit, "", false, false, false, 0},
      {42, ControlKind::Edit, "", false, false, false, 0},
      {50, ControlKind::Button, "Go", false, false, false, 0},
  };
  r.dialogs[kPage] = page;
  return r;
}

// Kept outside the procedure, which deletes itself, so that the counts can still be read
// afterwards.
struct Counts {
  int inits = 0, commands = 0, deleted = 0, lastCommand = 0;
};

// Records the messages a map passes on. It must be made with new, as DeleteThis ends in delete
// this, and the Counts it refers to must outlive it.
class CountingProc : public ParamMapUserDlgProc {
 public:
  explicit CountingProc(Counts& counts) : counts_(counts) {}
  intptr_t DlgProc(TimeValue, IParamMap*, WindowHandle, unsigned message, uintptr_t wParam, intptr_t) override {
    if (message == WM_INITDIALOG) ++counts_.inits;
    if (message == WM_COMMAND) {
      ++counts_.commands;
      // For WM_COMMAND the low 16 bits of wParam hold the control id; the high bits carry the
      // notification code and are masked off.
      counts_.lastCommand = static_cast<int>(wParam & 0xffff);
    }
    return 1;
  }
  void DeleteThis() override {
    ++counts_.deleted;
    delete this;
  }

 private:
  Counts& counts_;
};

// A point at index 0 and a float at 1; integers refused.
class PointArray : public IParamArray {
 public:
  // The comma expression stores the value and yields true. Any index but 1 stores nothing and
  // reports false, and the overloads below follow the same pattern with their own index.
  bool SetValue(int i, TimeValue, float v) override { return i == 1 ? (length = v, true) : false; }
  bool SetValue(int, TimeValue, int) override { return false; }
  bool SetValue(int i, TimeValue, const Point3& v) override { return i == 0 ? (point = v, true) : false; }
  // The interval is left untouched, so a caller must set it up before the call.
  bool GetValue(int i, TimeValue, float& v, Interval&) override { return i == 1 ? (v = length, true) : false; }
  bool GetValue(int, TimeValue, int&, Interval&) override { return false; }
  bool GetValue(int i, TimeValue, Point3& v, Interval&) override { return i == 0 ? (v = point, true) : false; }
  Point3 point{1, 2, 3};
  float length = 4;
};

// Gives each test a host, a registered page and a four-entry block. The block is a plain pointer
// that TearDown releases with DeleteThis.
class ParamMapTest : public testing_support::WindowSystemTest {
 protected:
  void SetUp() override {
    WindowSystemTest::SetUp();
    module = Register(Resources());
    // The entries start as int 5, float 2.5, int 1 and int 7; the tests count on these values and
    // on their indexes.
    const ParamBlockEntry entries[] = {{ParamType::Int, false, 0},
                                       {ParamType::Float, false, 1},
                                       {ParamType::Int, false, 2},
                                       {ParamType::Int, false, 3}};
    block = CreateParameterBlock(entries, 4, 1);
    block->SetValue(0, 0, 5);
    block->SetValue(1, 0, 2.5f);
    block->SetValue(2, 0, 1);
    block->SetValue(3, 0, 7);
  }
  void TearDown() override {
    // Pages go before the block they show. A test that stops at a failed ASSERT never reaches its
    // DestroyCPParamMap, so one may still be open here.
    host::ResetRollupPages();
    block->DeleteThis();
    WindowSystemTest::TearDown();
  }
  static std::string Text(IParamMap* map, int id) {
    char text[64] = {};
    GetDlgItemText(map->GetHWnd(), id, text, sizeof text);
    return text;
  }
  host::Host host;
  // Declared after host, so it is destroyed first and never refers to a host that is gone.
  host::ScopedHost installed{&host};
  ModuleHandle module = nullptr;
  IParamBlock* block = nullptr;
};

TEST_F(ParamMapTest, ShowsAndWritesABlockWithinTheSpinnerRanges) {
  // Each descriptor ties a block index to control ids. For the radio pair the second list gives
  // the stored values: 7 stands for button 30 and 9 for button 31.
  const ParamUIDesc descs[] = {
      ParamUIDesc(0, EDITTYPE_FLOAT, 10, 11, 0, 10, 1),  // an integer entry under a float spinner
      ParamUIDesc(1, EDITTYPE_FLOAT, 12, 13, -1, 3, 0.5f),
      ParamUIDesc::CheckBox(2, 20),
      ParamUIDesc::RadioButtons(3, {30, 31}, {7, 9}),
  };
  IParamMap* map = CreateCPParamMap(descs, 4, block, &host::Panels(), module, kPage, "Things", 0);
  ASSERT_NE(map, nullptr);
  char title[32] = {};
  GetWindowText(map->GetHWnd(), title, sizeof title);
  EXPECT_STREQ(title, "Things");
  EXPECT_EQ(Text(map, 10), "5");
  EXPECT_EQ(Text(map, 12), "2.5");
  EXPECT_TRUE(IsDlgButtonChecked(map->GetHWnd(), 20));
  // Entry 3 holds 7, the first value in the radio list, so button 30 is the one checked.
  EXPECT_TRUE(IsDlgButtonChecked(map->GetHWnd(), 30));
  EXPECT_FALSE(IsDlgButtonChecked(map->GetHWnd(), 31));

  int i = 0;
  float f = 0;
  ASSERT_TRUE(host::Panels().Operate(host::SetTextAction(10, "6.6")));
  block->GetValue(0, 0, i);
  EXPECT_EQ(i, 7);  // rounded for the integer entry
  ASSERT_TRUE(host::Panels().Operate(host::SetTextAction(12, "12.5abc")));
  block->GetValue(1, 0, f);
  EXPECT_EQ(f, 3.0f);  // the leading number, kept to the range
  // The edit is rewritten with the value stored: 12.5 was cut to the upper limit 3, so the page
  // does not go on showing 12.5.
  EXPECT_EQ(Text(map, 12), "3");
  ASSERT_TRUE(host::Panels().Operate(host::SetTextAction(12, "xyz")));
  block->GetValue(1, 0, f);
  // Text without a number reads as 0, which lies within -1 to 3 and is stored as it is.
  EXPECT_EQ(f, 0.0f);
  // A press toggles the box: the entry was 1, so 0 is written.
  ASSERT_TRUE(host::Panels().Operate(host::PressAction(20)));
  block->GetValue(2, 0, i);
  EXPECT_EQ(i, 0);
  ASSERT_TRUE(host::Panels().Operate(host::CheckAction(31, true)));
  block->GetValue(3, 0, i);
  // Checking button 31 stores its value from the list, 9, and not its position or id.
  EXPECT_EQ(i, 9);

  // Values changed behind the page show after an invalidation.
  block->SetValue(1, 0, -0.5f);
  map->Invalidate();
  EXPECT_EQ(Text(map, 12), "-0.5");
  DestroyCPParamMap(map);
  // Destroying the map also closes its rollup page.
  EXPECT_TRUE(host::OpenRollupPages().empty());
}

TEST_F(ParamMapTest, HandsItsCommandsToTheOwnersProcedureAndLetsGoOfIt) {
  // Only check box 20 is mapped here; the page's other controls have no descriptor.
  const ParamUIDesc descs[] = {ParamUIDesc::CheckBox(2, 20)};
  IParamMap* map = CreateCPParamMap(descs, 1, block, &host::Panels(), module, kPage, "", 0);
  Counts first, second;
  // The map takes ownership of the procedure. The page already exists by now, so WM_INITDIALOG is
  // sent as the procedure is set, which the count of 1 confirms.
  map->SetUserDlgProc(new CountingProc(first));
  EXPECT_EQ(first.inits, 1);
  ASSERT_TRUE(host::Panels().Operate(host::PressAction(50)));
  EXPECT_EQ(first.lastCommand, 50);
  ASSERT_TRUE(host::Panels().Operate(host::PressAction(20)));
  EXPECT_EQ(first.lastCommand, 20);  // after the map has written the check box
  map->SetUserDlgProc(new CountingProc(second));
  // Setting a new procedure deletes the old one, so the owner must not keep using its pointer.
  // Destroying the map does the same to the last one.
  EXPECT_EQ(first.deleted, 1);
  EXPECT_EQ(second.inits, 1);
  DestroyCPParamMap(map);
  EXPECT_EQ(second.deleted, 1);
  // The module has no template 999, and without a page no map is made.
  EXPECT_EQ(CreateCPParamMap(descs, 1, block, &host::Panels(), module, 999, "", 0), nullptr);
}

TEST_F(ParamMapTest, EditsAnArrayAndFollowsANewTarget) {
  // The point's descriptor lists an edit and a spinner id for each coordinate. The spinner ids are
  // 0, as the page has only edits for them.
  const ParamUIDesc descs[] = {
      ParamUIDesc(0, EDITTYPE_UNIVERSE, 40, 0, 41, 0, 42, 0, -100, 100, SPIN_AUTOSCALE, stdWorldDim),
      ParamUIDesc(1, EDITTYPE_UNIVERSE, 10, 11, 0, 50, SPIN_AUTOSCALE, stdWorldDim),
  };
  PointArray array, other;
  other.point = {9, 9, 9};
  IParamMap* map = CreateCPParamMap(descs, 2, &array, &host::Panels(), module, kPage, "", 0);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(Text(map, 41), "2");
  ASSERT_TRUE(host::Panels().Operate(host::SetTextAction(41, "-250")));
  // Edit 41 is the y coordinate: -250 is cut to the lower limit -100, and x and z keep their
  // values.
  EXPECT_EQ(array.point, Point3(1, -100, 3));
  ASSERT_TRUE(host::Panels().Operate(host::SetTextAction(10, "7.25")));
  EXPECT_EQ(array.length, 7.25f);
  map->SetParamArray(&other);
  // The new target shows at once, without a separate Invalidate.
  EXPECT_EQ(Text(map, 40), "9");
  ASSERT_TRUE(host::Panels().Operate(host::SetTextAction(42, "1")));
  EXPECT_EQ(other.point, Point3(9, 9, 1));
  // Edits after the switch go to the new array alone; the first keeps what was typed before.
  EXPECT_EQ(array.point, Point3(1, -100, 3));
  DestroyCPParamMap(map);
}

}  // namespace
