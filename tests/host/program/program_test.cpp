/*
 * Drives the whole command-line program through RunProgram, with strings for its three standard
 * streams and a temporary folder for its files. The fixture copies the plug-in module and writes a
 * one-box script; each test then passes arguments to Run and inspects the status, both output
 * texts and sometimes the disk. Script text for the argument "-" comes from the fixture's input
 * member. Refused command lines and failing scripts both give status 2, but their messages start
 * differently: "skelvane:" for the former, a line number for the latter.
 */
#include "host/program/program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
    // The module is copied because the program writes its settings beside it; this keeps them
    // inside the temporary folder and apart from other tests.
    testing_support::CopyPluginModule(dir / "plugins");
    std::ofstream(dir / "ok.script") << "create box A 0 0 0 0 0 0\ndump nodes\n";
  }
  // Takes the arguments without the program's name. The output streams are emptied and the input
  // is read from its start on every call, so several runs in one test do not mix.
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    std::istringstream in(input);
    return RunProgram(args, in, out, err);
  }
  std::string At(const char* name) const { return (dir / name).string(); }

  // Keeps its text from one Run to the next until a test assigns it again.
  std::string input;
  TempDir temp_;
  // Relies on temp_ being declared before it, since it is initialised from temp_.path().
  fs::path dir = temp_.path();
  std::ostringstream out, err;
};

TEST_F(Program, RunsAScriptWithItsPluginFolder) {
  EXPECT_EQ(Run({"run", At("ok.script"), "--plugins", At("plugins")}), 0);
  EXPECT_EQ(out.str(), "A Box 88 140 200\n");
  EXPECT_EQ(err.str(), "");
  // Every run starts from an empty scene.
  EXPECT_EQ(Run({"run", "--plugins", At("plugins"), At("ok.script")}), 0);
  EXPECT_EQ(out.str(), "A Box 88 140 200\n");
}

TEST_F(Program, TheSettingsFileIsWrittenBesideTheModuleAfterTheButtonsThatSaveIt) {
  const fs::path settings = dir / "plugins" / "Skelvane.SVS";
  input = "press modeling 1042\n";
  EXPECT_EQ(Run({"run", "-", "--plugins", At("plugins")}), 0) << err.str();
  // Button 1042 alone writes no settings, so the file found further down can only come from button
  // 1041.
  EXPECT_FALSE(fs::exists(settings));
  // Nothing to refresh: the command fails, and the settings are saved all the same.
  input = "press modeling 1041\n";
  EXPECT_EQ(Run({"run", "-", "--plugins", At("plugins")}), 0) << err.str();
  // The failed command shows as a message on standard output, while the run itself still returns
  // 0.
  EXPECT_EQ(out.str(), "message error No Rails or VPs found|Select some first -> ok\n");
  EXPECT_TRUE(fs::exists(settings));
  EXPECT_FALSE(fs::exists(dir / "Skelvane.SVS"));
}

TEST_F(Program, AWrongCommandLineIsRefusedWithItsReason) {
  struct Case {
    std::vector<std::string> args;
    std::string firstLine;
  };
  // Arguments are checked before files: "run a b" names the surplus "b" although there is no
  // script "a". The last four cases have well-formed arguments and fail on the plug-in folder or
  // on the script's path, each with its own reason.
  const std::vector<Case> cases = {
      {{}, "skelvane: a command is needed: produce, run, render-movie, farm, play, edit, check-paths or publish"},
      {{"fly"},
       "skelvane: unknown command \"fly\": the commands are produce, run, render-movie, farm, play, edit, "
       "check-paths and publish"},
      {{"--fly", "run"}, "skelvane: unknown option \"--fly\" before a command"},
      {{"--plugins", "D"},
       "skelvane: a command is needed: produce, run, render-movie, farm, play, edit, check-paths or publish"},
      {{"--quiet"},
       "skelvane: a command is needed: produce, run, render-movie, farm, play, edit, check-paths or publish"},
      {{"run"}, "skelvane: run needs a script"},
      {{"run", "a", "b"}, "skelvane: unexpected argument \"b\": run takes one SCRIPT and --plugins DIR"},
      {{"run", "a", "--plugins"}, "skelvane: --plugins needs a folder"},
      {{"run", "a", "--verbose"},
       "skelvane: unexpected argument \"--verbose\": run takes one SCRIPT and --plugins DIR"},
      {{"run", "-v", "a"}, "skelvane: unexpected argument \"-v\": run takes one SCRIPT and --plugins DIR"},
      {{"run", At("ok.script"), "--plugins", At("nowhere")}, "skelvane: no plug-in folder \"" + At("nowhere") + "\""},
      {{"run", At("missing.script"), "--plugins", At("plugins")},
       "skelvane: cannot read the script \"" + At("missing.script") + "\": there is no such file"},
      {{"run", At("plugins"), "--plugins", At("plugins")},
       "skelvane: cannot read the script \"" + At("plugins") + "\": it is a folder"},
      {{"run", At("ok.script/x"), "--plugins", At("plugins")},
       "skelvane: cannot read the script \"" + At("ok.script/x") + "\": a part of its path is no folder"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.firstLine;
    EXPECT_EQ(err.str().substr(0, err.str().find('\n')), c.firstLine);
    EXPECT_EQ(out.str(), "");
  }
  // A plug-in folder without the module.
  fs::create_directories(dir / "empty");
  EXPECT_EQ(Run({"run", At("ok.script"), "--plugins", At("empty")}), 2);
  // The text after the colon gives the cause of the failed load and is not compared.
  EXPECT_TRUE(
      err.str().starts_with("skelvane: cannot load the plug-in module \"" + At("empty") + "/skelvane_plugin.so\": "))
      << err.str();
  EXPECT_EQ(out.str(), "");
  // The usage follows every refusal, the program's listing every command; help asked for goes to standard
  // output.
  EXPECT_EQ(Run({}), 2);
  // The loop reads what the Run just above left in err, so no other Run may come between them.
  // Each synopsis must fill a line of its own, indented by two spaces, with a description indented
  // by six below it.
  for (const char* synopsis :
       {"produce NETWORK.txt --project DIR [options]", "run SCRIPT [--plugins DIR]",
        "render-movie DIR ID [--force] [--plugins DIR]", "farm DIR --engine local|parallel|slurm [options]",
        "play DIR [--port N] [--open]", "check-paths DIR [--strict]"})
    EXPECT_NE(err.str().find(std::string("\n  ") + synopsis + "\n      "), std::string::npos) << synopsis;
  for (std::vector<std::string> args : {std::vector<std::string>{"--help"}, {"-h"}}) {
    EXPECT_EQ(Run(args), 0);
    EXPECT_TRUE(out.str().starts_with("usage: skelvane COMMAND [ARGUMENTS], one of\n  produce ")) << args[0];
    EXPECT_EQ(err.str(), "");
  }
  // Help wins over the rest of the line: "x" is no script here, and the status is still 0.
  EXPECT_EQ(Run({"run", "x", "--help"}), 0);
  EXPECT_TRUE(out.str().starts_with("usage: skelvane run SCRIPT [--plugins DIR]\n"));
  // Here the reason comes first and the usage of run alone follows it, on standard error.
  EXPECT_EQ(Run({"run"}), 2);
  EXPECT_NE(err.str().find("\nusage: skelvane run SCRIPT [--plugins DIR]\n"), std::string::npos);
  // The player's commands are the table's like the others.
  EXPECT_EQ(Run({"check-paths", At("nowhere")}), 2);
  EXPECT_TRUE(err.str().starts_with("skelvane: ")) << err.str();
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_TRUE(out.str().starts_with("skelvane 1."));
}

TEST_F(Program, AScriptCanComeFromStandardInput) {
  input = "create box B 0 0 0 0 0 0\ndump nodes\n";
  EXPECT_EQ(Run({"run", "-", "--plugins", At("plugins")}), 0);
  EXPECT_EQ(out.str(), "B Box 88 140 200\n");
  EXPECT_EQ(err.str(), "");
}

TEST_F(Program, OptionsMayStandBeforeTheCommand) {
  using host::app::CommandFirst;
  using Args = std::vector<std::string>;
  // Leading options move behind the command's own arguments and keep their order and values. In
  // the next case --port takes "80" with it while --open takes nothing, so "play" is recognised as
  // the command.
  EXPECT_EQ(CommandFirst({"--plugins", "D", "run", "X"}), (Args{"run", "X", "--plugins", "D"}));
  EXPECT_EQ(CommandFirst({"--port", "80", "--open", "play", "P"}), (Args{"play", "P", "--port", "80", "--open"}));
  EXPECT_EQ(CommandFirst({"run", "X", "--plugins", "D"}), (Args{"run", "X", "--plugins", "D"}));
  // A value that looks like a command stays the option's.
  EXPECT_EQ(CommandFirst({"--plugins", "run", "run", "X"}), (Args{"run", "X", "--plugins", "run"}));
  // Without a command there is nothing to move, and the arguments come back unchanged.
  EXPECT_EQ(CommandFirst({"--version"}), (Args{"--version"}));
  EXPECT_EQ(CommandFirst({"--plugins", "D"}), (Args{"--plugins", "D"}));

  // The reordered line is also run, to show that the program accepts the result.
  EXPECT_EQ(Run(CommandFirst({"--plugins", At("plugins"), "run", At("ok.script")})), 0);
  EXPECT_EQ(out.str(), "A Box 88 140 200\n");
}

// Devices and fifos would be read forever (or waited on), a huge file whole: each reader of a path takes
// only a regular file, up to a limit, and says why it refused.
TEST_F(Program, ReadersOfAPathTakeOnlyRegularFilesOfBoundedSize) {
  ASSERT_EQ(mkfifo(At("fifo").c_str(), 0600), 0);
  // Sparse: the size is refused before anything is read.
  auto sparse = [this](const char* name, uint64_t size) {
    // resize_file needs a file that exists, so an empty one is created first.
    std::ofstream(dir / name).close();
    fs::resize_file(dir / name, size);
  };
  // 5 GB lies above the 4 GB limit for scenes, and the 65 MB of the next file just above the 64 MB
  // limit for scripts and dumped files.
  sparse("huge.scene", uint64_t{5} << 30);
  sparse("huge.script", uint64_t{65} << 20);
  struct Case {
    std::vector<std::string> args;
    std::string script;
    std::string error;
  };
  // The same kinds of path are tried through three readers: the script named on the command line,
  // "scene load" and "dump file". The last two are reached by a script from standard input, so
  // their errors carry the line number.
  const std::vector<Case> cases = {
      {{"run", "/dev/zero"}, "", "skelvane: cannot read the script \"/dev/zero\": it is no regular file\n"},
      {{"run", At("fifo")}, "", "skelvane: cannot read the script \"" + At("fifo") + "\": it is no regular file\n"},
      {{"run", At("huge.script")},
       "",
       "skelvane: cannot read the script \"" + At("huge.script") + "\": it is larger than 64 MB\n"},
      {{"run", "-"},
       "scene load /dev/zero\n",
       "line 1: the scene was not loaded from \"/dev/zero\": Can't read the scene file /dev/zero: it is no regular "
       "file\n"},
      {{"run", "-"},
       "scene load " + At("fifo") + "\n",
       "line 1: the scene was not loaded from \"" + At("fifo") + "\": Can't read the scene file " + At("fifo") +
           ": it is no regular file\n"},
      {{"run", "-"},
       "scene load " + At("huge.scene") + "\n",
       "line 1: the scene was not loaded from \"" + At("huge.scene") + "\": Can't read the scene file " +
           At("huge.scene") + ": it is larger than 4 GB\n"},
      {{"run", "-"}, "dump file /dev/zero\n", "line 1: cannot read the file /dev/zero: it is no regular file\n"},
      {{"run", "-"},
       "dump file " + At("huge.script") + "\n",
       "line 1: cannot read the file " + At("huge.script") + ": it is larger than 64 MB\n"},
  };
  for (const Case& c : cases) {
    input = c.script;
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--plugins", At("plugins")});
    EXPECT_EQ(Run(args), 2) << c.error;
    // The whole text is compared, so nothing may follow the reason.
    EXPECT_EQ(err.str(), c.error);
  }
  // Standard input may be endless too: a line is cut off at 16 MB.
  input = std::string((16 << 20) + 1, 'a');
  EXPECT_EQ(Run({"run", "-", "--plugins", At("plugins")}), 2);
  EXPECT_EQ(err.str(), "line 1: the line is longer than 16 MB: no script line is\n");
}

}  // namespace
