// Parameter maps keep what a person types within what the parameter can hold.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "host/core/host_interface.h"
#include "host/core/param_block.h"
#include "host/ui/dialog_actions.h"
#include "host/ui/param_map.h"
#include "tests/support/window_system_fixture.h"

namespace {

constexpr int kPage = 201;
constexpr int kSpeedEdit = 1001, kSpeedSpinner = 1002;
constexpr int kSidesEdit = 1003, kSidesSpinner = 1004;
constexpr int kFreeEdit = 1005, kFreeSpinner = 1006;
constexpr int kCountEdit = 1007, kCountSpinner = 1008;

ResourceTable Resources() {
  ResourceTable r;
  DialogTemplate page{kPage, "Parameters", 100, 80, {}};
  for (int id : {kSpeedEdit, kSidesEdit, kFreeEdit, kCountEdit})
    page.controls.push_back({id, ControlKind::Edit, "", false, false, false, 0});
  for (int id : {kSpeedSpinner, kSidesSpinner, kFreeSpinner, kCountSpinner})
    page.controls.push_back({id, ControlKind::Spinner, "", false, false, false, 0});
  r.dialogs[kPage] = page;
  return r;
}

class ParamMaps : public testing_support::WindowSystemTest {
 protected:
  host::Host host;
  host::ScopedHost installed{&host};
};

// What a person types into a spinner's edit always leaves a number the parameter can hold: text
// without a number reads as 0, and no text makes a float "nan" or an int outside its range.
TEST_F(ParamMaps, TypedTextAlwaysGivesANumberInRange) {
  ModuleHandle module = Register(Resources());
  // A float and an int with ranges, and a float and an int without (minimum equal to maximum).
  host::ParamBlock block({ParamType::Float, ParamType::Int, ParamType::Float, ParamType::Int}, 1);
  const ParamUIDesc descs[] = {
      ParamUIDesc(0, EDITTYPE_FLOAT, kSpeedEdit, kSpeedSpinner, 1e-8f, 1e8f, 10),
      ParamUIDesc(1, EDITTYPE_INT, kSidesEdit, kSidesSpinner, 3, 16, 1),
      ParamUIDesc(2, EDITTYPE_FLOAT, kFreeEdit, kFreeSpinner, 0, 0, 1),
      ParamUIDesc(3, EDITTYPE_INT, kCountEdit, kCountSpinner, 0, 0, 1),
  };
  IParamMap* map = CreateCPParamMap(descs, 4, &block, nullptr, module, kPage, "Parameters", 0);
  ASSERT_NE(map, nullptr);
  WindowHandle page = map->GetHWnd();

  struct Case {
    int edit;
    std::string text;
    double expected;
  };
  const Case cases[] = {
      {kSpeedEdit, "250.5 km/h", 250.5},
      {kSpeedEdit, "nan", 1e-8},
      {kSpeedEdit, "1e999", 1e8},
      {kSpeedEdit, "-inf", 1e-8},
      {kSidesEdit, "12", 12},
      {kSidesEdit, "nan", 3},
      {kSidesEdit, "1e300", 16},
      {kFreeEdit, "nan", 0},
      {kFreeEdit, "1e999", 3.40282347e38},
      {kFreeEdit, "-7.25", -7.25},
      {kCountEdit, "1e300", 2147483647},
      {kCountEdit, "-1e300", -2147483647 - 1.0},
      {kCountEdit, "nan", 0},
      {kCountEdit, "-42", -42},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(host::ApplyDialogAction(page, host::SetTextAction(c.edit, c.text))) << c.text;
    int index = c.edit == kSpeedEdit ? 0 : c.edit == kSidesEdit ? 1 : c.edit == kFreeEdit ? 2 : 3;
    double value = 0;
    if (block.GetParameterType(index) == ParamType::Int) {
      int v = 0;
      block.GetValue(index, 0, v);
      value = v;
    } else {
      float v = 0;
      block.GetValue(index, 0, v);
      EXPECT_TRUE(std::isfinite(v)) << c.text;
      value = v;
    }
    EXPECT_FLOAT_EQ(static_cast<float>(value), static_cast<float>(c.expected)) << c.edit << " " << c.text;
  }
  DestroyCPParamMap(map);
}

}  // namespace
