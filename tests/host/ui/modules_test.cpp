/*
 * Registers modules with small resource tables and looks up their strings, dialog templates,
 * cursors and file names by handle. A lookup sees only the table of the module it is given, and a
 * missing id or a dead handle gives an empty string or null. The cursor test also follows the
 * current cursor through setting and restoring.
 */
#include <gtest/gtest.h>

#include "host/sdk/window.h"
#include "host/ui/cursor.h"
#include "tests/support/window_system_fixture.h"

namespace {

class Modules : public testing_support::WindowSystemTest {};

TEST_F(Modules, ResourcesAreFoundThroughTheirModuleOnly) {
  ResourceTable resources;
  resources.strings[54] = "Select";
  resources.dialogs[109] = DialogTemplate{109, "About", 100, 50, {}};
  ModuleHandle module = Register(resources, "/opt/plugins/skelvane.dlu");
  // An empty table beside the filled one shows that a lookup does not fall through to another
  // module.
  ModuleHandle other = Register({}, "/opt/plugins/other.dlu");

  EXPECT_EQ(GetModuleFileName(module), "/opt/plugins/skelvane.dlu");
  EXPECT_EQ(LoadString(module, 54), "Select");
  EXPECT_EQ(LoadString(module, 55), "");
  EXPECT_EQ(LoadString(other, 54), "");
  ASSERT_NE(FindDialogTemplate(module, 109), nullptr);
  EXPECT_EQ(FindDialogTemplate(module, 109)->caption, "About");
  EXPECT_EQ(FindDialogTemplate(other, 109), nullptr);
}

TEST_F(Modules, UnknownAndUnregisteredHandlesHaveNothing) {
  ResourceTable resources;
  resources.strings[1] = "one";
  // Registered directly, so that the test itself can unregister it and keep the stale handle.
  ModuleHandle module = host::RegisterModule("/tmp/gone.dlu", resources);
  host::UnregisterModule(module);
  // The cast gives both list elements the same type, which a range-for over a braced list needs.
  for (ModuleHandle handle : {module, static_cast<ModuleHandle>(nullptr)}) {
    EXPECT_EQ(GetModuleFileName(handle), "");
    EXPECT_EQ(LoadString(handle, 1), "");
    EXPECT_EQ(FindDialogTemplate(handle, 1), nullptr);
    EXPECT_EQ(LoadCursor(handle, 107), nullptr);
  }
}

TEST_F(Modules, CursorsAreTokensOfTheModulesCursorResources) {
  ResourceTable resources;
  resources.cursors = {107};
  ModuleHandle module = Register(resources);
  ModuleHandle bare = Register({});

  CursorHandle busy = LoadCursor(module, 107);
  ASSERT_NE(busy, nullptr);
  // Loading the same id again gives the same token, so handles can be compared.
  EXPECT_EQ(LoadCursor(module, 107), busy);
  EXPECT_EQ(host::CursorResourceId(busy), 107);
  EXPECT_EQ(LoadCursor(module, 108), nullptr);
  EXPECT_EQ(LoadCursor(bare, 107), nullptr);

  // Show and restore, as every long command does; also with the missing (null) cursor.
  EXPECT_EQ(host::CurrentCursor(), nullptr);
  CursorHandle before = SetCursor(busy);
  EXPECT_EQ(before, nullptr);
  EXPECT_EQ(host::CurrentCursor(), busy);
  // SetCursor returns the cursor it replaces. Here the saved one is null, so restoring it leaves
  // no cursor set.
  EXPECT_EQ(SetCursor(before), busy);
  EXPECT_EQ(host::CurrentCursor(), nullptr);
  EXPECT_EQ(SetCursor(nullptr), nullptr);
}

}  // namespace
