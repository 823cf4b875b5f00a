/*
 * Drives the whole command line in process through RunProgram, with string streams standing for
 * standard output and error. The fixture builds a temporary folder holding a plug-in folder and a
 * small script, and Run clears both streams before each call, so a check sees one run only. Good
 * runs must return 0 and keep the error stream empty, refused ones must return 2 with the reason
 * there and nothing on the output.
 */
#include "host/app/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/plugin_module.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using host::app::RunProgram;

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::CopyPluginModule(dir / "plugins");
    std::ofstream(dir / "ok.script") << "create box A 0 0 0 0 0 0\ndump nodes\n";
  }
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunProgram(args, out, err);
  }
  std::string At(const char* name) const { return (dir / name).string(); }

  // Must stay above dir, which is initialised from it: members are built in the order they are
  // declared.
  TempDir temp_;
  fs::path dir = temp_.path();
  std::ostringstream out, err;
};

TEST_F(Program, RunsAScriptWithItsPluginFolder) {
  EXPECT_EQ(Run({"run", At("ok.script"), "--plugins", At("plugins")}), 0);
  EXPECT_EQ(out.str(), "A Box 88 140 200\n");
  EXPECT_EQ(err.str(), "");
  // Every run starts from an empty scene.
  EXPECT_EQ(Run({"run", "--plugins", At("plugins"), At("ok.script")}), 0);
  // The option came before the script this time, so the order of the two is free. A box kept from
  // the first run would change this dump.
  EXPECT_EQ(out.str(), "A Box 88 140 200\n");
}

TEST_F(Program, AWrongCommandLineIsRefusedWithItsReason) {
  struct Case {
    std::vector<std::string> args;
    std::string firstLine;
  };
  // No file named a exists here, yet the cases using it expect a complaint about the arguments:
  // these are judged before the script is opened. The last case passes a folder as the script,
  // which must be refused like a missing file.
  const std::vector<Case> cases = {
      {{}, "usage: skelvane run SCRIPT [--plugins DIR]"},
      {{"fly"}, "skelvane: unknown command \"fly\""},
      {{"run"}, "skelvane: run needs a script"},
      {{"run", "a", "b"}, "skelvane: unexpected argument \"b\""},
      {{"run", "a", "--plugins"}, "skelvane: --plugins needs a folder"},
      {{"run", "a", "--verbose"}, "skelvane: unexpected argument \"--verbose\""},
      {{"run", At("ok.script"), "--plugins", At("nowhere")}, "skelvane: no plug-in folder \"" + At("nowhere") + "\""},
      {{"run", At("missing.script"), "--plugins", At("plugins")},
       "skelvane: cannot read the script \"" + At("missing.script") + "\""},
      {{"run", At("plugins"), "--plugins", At("plugins")},
       "skelvane: cannot read the script \"" + At("plugins") + "\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.firstLine;
    EXPECT_EQ(err.str().substr(0, err.str().find('\n')), c.firstLine);
    EXPECT_EQ(out.str(), "");
  }
  // A plug-in folder without the module.
  fs::create_directories(dir / "empty");
  EXPECT_EQ(Run({"run", At("ok.script"), "--plugins", At("empty")}), 2);
  // Only the start is compared, since the loader's own words follow the colon.
  EXPECT_TRUE(
      err.str().starts_with("skelvane: cannot load the plug-in module \"" + At("empty") + "/skelvane_plugin.so\": "))
      << err.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_TRUE(out.str().starts_with("usage: skelvane run SCRIPT"));
}

}  // namespace
