// The repository's scripts as a newcomer meets them: from any folder, with help and with typos.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/plugin_module.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a temporary folder of its own and starts the scripts by absolute path from there,
// so a script that relied on being run from the repository would fail.
class RepositoryScripts : public ::testing::Test {
 protected:
  // Runs the shell command in the test's own folder; out gets standard output, err standard error.
  int Run(const std::string& command) {
    out.clear();
    // The braces make the redirection cover the whole command, even one made of several parts. The
    // error file has an absolute path and stays in the folder after the run.
    const std::string line = "cd '" + dir.string() + "' && { " + command + "; } 2>'" + dir.string() + "/err'";
    const int status = testing_support::RunProgram({"bash", "-c", line}, &out);
    err = ReadWholeFile((dir / "err").string());
    return status;
  }
  static std::string Script(const char* name) { return std::string(SKELVANE_SOURCE_DIR) + "/scripts/" + name; }

  TempDir temp_;
  // Set from temp_, so it must stay declared after it: members are initialised in the order of
  // declaration.
  fs::path dir = temp_.path();
  std::string out, err;
};

TEST_F(RepositoryScripts, HelpIsAskedForAndWhatIsNotKnownIsRefusedBeforeAnyWork) {
  for (const char* name : {"demo", "test", "build", "fuzz"}) {
    const std::string usage = std::string("usage: scripts/") + name;
    EXPECT_EQ(Run(Script(name) + " --help"), 0) << name;
    EXPECT_TRUE(out.starts_with(usage)) << out;
    EXPECT_EQ(err, "");

    // A refusal means status 2, nothing on standard output, and an error that quotes the word and
    // shows the usage.
    EXPECT_EQ(Run(Script(name) + " --hlep"), 2) << name;
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("unknown"), std::string::npos) << err;
    EXPECT_NE(err.find("\"--hlep\""), std::string::npos) << err;
    EXPECT_NE(err.find(usage), std::string::npos) << err;
  }
  // A valid option must not hide the unknown word after it.
  EXPECT_EQ(Run(Script("test") + " --quick typo"), 2);
  EXPECT_NE(err.find("\"typo\""), std::string::npos) << err;
  EXPECT_EQ(Run(Script("demo") + " a.script b.script"), 2);
}

TEST_F(RepositoryScripts, TheDemoTakesTheScriptFromTheCallersFolder) {
  // The folder exists and only the script in it is missing, so the message must repeat the path as
  // typed and name the caller's folder.
  fs::create_directory(dir / "mine");
  EXPECT_EQ(Run(Script("demo") + " mine/missing.script"), 2);
  EXPECT_EQ(err, "scripts/demo: no script \"mine/missing.script\" (paths are taken from the current folder, " +
                     dir.string() + ")\n");
}

TEST_F(RepositoryScripts, WhatTheExamplesWriteIntoTheirFolderIsIgnoredByGit) {
  const std::string source = SKELVANE_SOURCE_DIR;
  if (!fs::exists(source + "/.git")) GTEST_SKIP() << "not a git checkout";
  if (!testing_support::HaveProgram("git")) GTEST_SKIP() << "no git";
  const std::string program = std::string(SKELVANE_BINARY_DIR) + "/skelvane";
  testing_support::CopyPluginModule(dir / "plugins");
  for (const char* example : {"network.script", "render.script", "host_scene.script"}) {
    ASSERT_EQ(Run("'" + program + "' run '" + source + "/examples/" + example + "' --plugins plugins >/dev/null"), 0)
        << example << ": " << err;
  }
  int written = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // The copied plugins and the error file that Run makes come from this test, not from the
    // examples.
    if (name == "plugins" || name == "err") continue;
    ++written;
    // With --no-index git goes by the ignore rules alone, even for tracked names, and -q leaves
    // the answer to the exit status. The name is taken relative to the source folder, where no
    // such file need exist.
    EXPECT_EQ(Run("git -C '" + source + "' check-ignore -q --no-index '" + name + "'"), 0) << name << " is not ignored";
  }
  // Without a lower limit the loop would also pass if the examples wrote nothing.
  EXPECT_GE(written, 7) << "the scene file, three movies and three exported files";
}

}  // namespace
