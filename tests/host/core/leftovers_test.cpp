/*
 * Checks that RemoveLeftovers deletes the temporary files and work folders of dead processes on
 * this machine and nothing else. Ownership is read from the name, which carries the machine and
 * the process id, so the tests need real ids: one of a child that has ended, one of the running
 * test. The first test lays out names by hand, the second has a ReplacingFile make its own and
 * kills the writer, which ties the names written to the names searched for.
 */
#include "host/core/leftovers.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/core/replacing_file.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The id of a process of this machine that has ended.
long DeadProcess() {
  const pid_t child = fork();
  // _exit skips the exit handlers and stream flushes the child inherited, which would otherwise
  // run a second time.
  if (child == 0) _exit(0);
  int status;
  // Until it is waited for, an ended child remains as a zombie and its id still counts as
  // existing.
  waitpid(child, &status, 0);
  return child;
}

TEST(Leftovers, OnlyWhatDeadProcessesOfThisMachineLeftIsRemoved) {
  TempDir temp;
  const fs::path project = temp.path();
  const std::string me = host::MachineName();
  const std::string dead = std::to_string(DeadProcess()), alive = std::to_string(getpid());
  fs::create_directories(project / "Img");
  fs::create_directories(project / "Tmp/farm/logs");
  // Two shapes are covered: files named NAME.part-MACHINE-PID-NUMBER at several depths, and
  // folders named NAME-MACHINE-PID directly in Tmp/farm.
  const std::vector<std::string> gone = {
      "Img/rendering.flc.part-" + me + "-" + dead + "-0",
      "PathList.TXT.part-" + me + "-" + dead + "-3",
      "Tmp/farm/logs/001r002.log.part-" + me + "-" + dead + "-1",
      "Tmp/farm/001r002-" + me + "-" + dead,
  };
  const std::vector<std::string> kept = {
      "Img/rendering.flc.part-" + me + "-" + alive + "-0",    // still being written
      "Img/rendering.flc.part-other_machine-" + dead + "-0",  // another machine's, on a shared folder
      "Img/001r002.flc",
      "Img/part-" + me + "-" + dead,          // no file's temporary
      "Img/a.part-" + me + "-" + dead + "x",  // no number
      "Tmp/farm/001r002-" + me + "-" + alive,
      "Tmp/farm/001r002-other_machine-" + dead,
  };
  for (const std::string& name : gone) {
    // The 0 in the prefix tells the work folders from Tmp/farm/logs, whose entry is a file. The
    // folder inside makes sure that a folder with content is removed too.
    if (name.starts_with("Tmp/farm/0"))
      fs::create_directories(project / name / "project");
    else
      std::ofstream(project / name) << "x";
  }
  for (const std::string& name : kept) {
    if (name.starts_with("Tmp/farm/0"))
      fs::create_directories(project / name);
    else
      std::ofstream(project / name) << "x";
  }
  std::ostringstream err;
  host::RemoveLeftovers(project.string(), err);
  for (const std::string& name : gone) {
    EXPECT_FALSE(fs::exists(project / name)) << name;
    EXPECT_NE(err.str().find("skelvane: removed " + (project / name).string() + ", left by a process of ours"),
              std::string::npos)
        << err.str();
  }
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(project / name)) << name;
}

// A program killed while it writes leaves its temporary file; the next run finds it by the name.
TEST(Leftovers, AKilledWritersTemporaryFileIsFoundByItsName) {
  TempDir temp;
  const std::string target = (temp.path() / "PathList.TXT").string();
  const pid_t child = fork();
  // The child must not return into the test runner, so it exits or waits here until it is killed.
  // SIGKILL runs no destructors, so the file object gets no chance to clean up.
  if (child == 0) {
    host::ReplacingFile file;
    std::string why;
    if (!file.Create(target, &why)) _exit(1);
    file.Write("12", 2);
    for (;;) pause();
  }
  // Until the child has made its file.
  for (int i = 0; i < 500 && fs::is_empty(temp.path()); ++i) usleep(10000);
  // The writer is alive, so its file has to stay.
  EXPECT_TRUE(host::RemoveLeftovers(temp.path().string()).empty());
  kill(child, SIGKILL);
  int status;
  // Must come before the second search, as the id goes away only when the child has been waited
  // for.
  waitpid(child, &status, 0);
  const std::vector<std::string> removed = host::RemoveLeftovers(temp.path().string());
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_TRUE(removed[0].starts_with(target + ".part-")) << removed[0];
  EXPECT_TRUE(fs::is_empty(temp.path()));
}

}  // namespace
