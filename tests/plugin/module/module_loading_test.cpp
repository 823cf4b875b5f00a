// The plug-in module built as the program loads it: a copy of the built file in a folder of the test's own,
// opened with the host's loader, its entry point called as the system's loader calls it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/hosting/plugin_module.h"
#include "host/ui/module_registry.h"
#include "plugin/settings/settings_file.h"
#include "tests/support/plugin_module.h"
#include "tests/support/temp_dir.h"

namespace {

using host::app::PluginModule;
namespace fs = std::filesystem;

// Copies the built plug-in into temporary folders, loads it and checks what a host can see: class
// descriptors, raw exports, settings and refused files. A settings test writes its file first and
// loads afterwards, because the module takes its settings from its own folder while it is being
// loaded. The values then come back as text through the module's own dump, so they show the state
// of that loaded copy and not that of the settings code linked into the test.
std::vector<std::string> SettingsLines(const PluginModule& module) {
  std::vector<std::string> lines;
  EXPECT_TRUE(module.DumpSettings([&](const std::string& line) { lines.push_back(line); }));
  return lines;
}

// Relies on the speed being the first line of the dump. If the dump gave no lines, at() throws and
// the test fails instead of reading past the end.
std::string SpeedLine(const PluginModule& module) { return SettingsLines(module).at(0); }

// Settings whose first field tells them from the built-in ones, in the file beside the module.
void WriteSettingsBeside(const fs::path& folder, float speed) {
  skelvane::Settings settings;
  settings.gatePassSpeed = speed;
  std::vector<uint8_t> bytes = skelvane::EncodeSettings(settings);
  // The settings may be written before the module is copied, as for folder "a", so the folder may
  // not exist yet.
  fs::create_directories(folder);
  WriteWholeFile((folder / skelvane::kSettingsFileName).string(), std::string(bytes.begin(), bytes.end()));
}

class ModuleLoading : public ::testing::Test {
 protected:
  // A function that returns a value can't use ASSERT, so a failed load is only recorded here with
  // its reason. Callers must check the pointer themselves before using it.
  std::unique_ptr<PluginModule> Load(const fs::path& folder) {
    std::string why;
    std::unique_ptr<PluginModule> module = PluginModule::Load(testing_support::CopyPluginModule(folder), &why);
    EXPECT_TRUE(module) << why;
    return module;
  }
  TempDir temp_;
};

TEST_F(ModuleLoading, TheSixClassesComeInTheirOrderWithTheirKeys) {
  std::unique_ptr<PluginModule> module = Load(temp_.path());
  ASSERT_TRUE(module);
  struct Expected {
    const char* name;
    SClass_ID superClass;
    Class_ID id;
    const char* category;
  };
  const Expected expected[] = {
      {"Skelvane Modeling", UTILITY_CLASS_ID, Class_ID(0x4ec51707, 0x2cdd55fc), "Tessaly Tools"},
      {"Gate", GEOMOBJECT_CLASS_ID, Class_ID(0x191c5ac3, 0x3d5905a9), "Skelvane Objects"},
      {"Rail", GEOMOBJECT_CLASS_ID, Class_ID(0x7a913c8f, 0x10d37e81), "Skelvane Objects"},
      {"Pass", GEOMOBJECT_CLASS_ID, Class_ID(0x6f4b393f, 0x1ef54913), "Skelvane Objects"},
      {"Vista Point", GEOMOBJECT_CLASS_ID, Class_ID(0x7b1c700a, 0x34b03f1c), "Skelvane Objects"},
      {"Skelvane Rendering", UTILITY_CLASS_ID, Class_ID(0x7bc67c3a, 0x768153b5), "Tessaly Tools"},
  };
  // Must be an ASSERT: the loop below indexes the module's list by the length of the expected one.
  ASSERT_EQ(module->Classes().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    ClassDesc* desc = module->Classes()[i];
    EXPECT_EQ(desc->ClassName(), expected[i].name) << i;
    EXPECT_EQ(desc->SuperClassID(), expected[i].superClass) << i;
    EXPECT_EQ(desc->ClassID(), expected[i].id) << i;
    EXPECT_EQ(desc->Category(), expected[i].category) << i;
    EXPECT_TRUE(desc->IsPublic()) << i;
  }
  // A utility is one object, the same at every request; an object class makes a new one each time.
  Object* utility = module->Classes()[5]->Create(false);
  EXPECT_EQ(module->Classes()[5]->Create(true), utility);
  EXPECT_EQ(utility->SuperClassID(), UTILITY_CLASS_ID);
  // Both objects are alive when their addresses are compared, so different addresses prove
  // different objects. The test owns them and ends them with DeleteThis; the shared utility is
  // left alone.
  Object* gate = module->Classes()[1]->Create(false);
  Object* other = module->Classes()[1]->Create(false);
  EXPECT_NE(gate, other);
  EXPECT_EQ(gate->ClassID(), Class_ID(0x191c5ac3, 0x3d5905a9));
  gate->DeleteThis();
  other->DeleteThis();
  EXPECT_TRUE(module->Description().starts_with("Skelvane")) << module->Description();
}

TEST_F(ModuleLoading, TheExportsAnswerEveryIndexAndTheVersion) {
  fs::path copy = testing_support::CopyPluginModule(temp_.path());
  // Opens the copy without PluginModule to reach the bare exports. RTLD_NOW resolves the symbols
  // at once, so an unresolved one fails here and not at a later call.
  void* library = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_TRUE(library) << dlerror();
  auto classDesc = reinterpret_cast<LibClassDescFunction>(dlsym(library, "LibClassDesc"));
  auto count = reinterpret_cast<LibNumberClassesFunction>(dlsym(library, "LibNumberClasses"));
  auto version = reinterpret_cast<LibVersionFunction>(dlsym(library, "LibVersion"));
  ASSERT_TRUE(classDesc && count && version);
  EXPECT_EQ(count(), 6);
  EXPECT_EQ(version(), 120u);
  // Valid indices are 0 to 5, so -1 and 6 test the nearest wrong index on either side.
  for (int index : {-1, -6, 6, 7, 1000}) EXPECT_EQ(classDesc(index), nullptr) << index;
  for (int index = 0; index < 6; ++index) EXPECT_NE(classDesc(index), nullptr) << index;
  // Nothing of the plug-in's own code is offered beside its exports.
  EXPECT_EQ(dlsym(library, "_ZN8skelvane11theSettingsE"), nullptr);
  dlclose(library);
}

TEST_F(ModuleLoading, TheSettingsComeFromBesideTheModuleAndAreReadOnce) {
  WriteSettingsBeside(temp_.path(), 250);
  std::unique_ptr<PluginModule> module = Load(temp_.path());
  ASSERT_TRUE(module);
  EXPECT_EQ(SpeedLine(*module), "gatePassSpeed 250");
  EXPECT_EQ(GetModuleFileName(module->Handle()), (temp_.path() / "skelvane_plugin.so").string());

  // Later calls of the entry point (another thread, another attach) only keep the handle.
  WriteSettingsBeside(temp_.path(), 75);
  // RTLD_NOLOAD yields a handle only if this file is already loaded, so the entry point called
  // below belongs to the instance that Load opened. The dlclose at the end gives back just this
  // extra reference.
  void* library = dlopen((temp_.path() / "skelvane_plugin.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_TRUE(library);
  auto entry = reinterpret_cast<LibMainFunction>(dlsym(library, "LibMain"));
  EXPECT_TRUE(entry(module->Handle(), MODULE_ATTACH, nullptr));
  // The file now says 75, so 250 shows that the second attach did not read it again.
  EXPECT_EQ(SpeedLine(*module), "gatePassSpeed 250");
  dlclose(library);
}

TEST_F(ModuleLoading, EachCopyStartsFromItsOwnFolder) {
  WriteSettingsBeside(temp_.path() / "a", 111);
  std::unique_ptr<PluginModule> first = Load(temp_.path() / "a");
  // Folder "b" gets no settings file, so this copy keeps the built-in speed of 100, although the
  // first copy, with 111, is still loaded.
  std::unique_ptr<PluginModule> second = Load(temp_.path() / "b");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(SpeedLine(*first), "gatePassSpeed 111");
  EXPECT_EQ(SpeedLine(*second), "gatePassSpeed 100");
}

TEST_F(ModuleLoading, WhatIsNoModuleIsRefusedWithItsReason) {
  std::string why;
  EXPECT_FALSE(PluginModule::Load((temp_.path() / "missing.so").string(), &why));
  EXPECT_NE(why.find("missing.so"), std::string::npos) << why;
  WriteWholeFile(temp_.File("broken.so"), "not a module");
  EXPECT_FALSE(PluginModule::Load(temp_.File("broken.so"), &why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
