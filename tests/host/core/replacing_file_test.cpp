/*
 * Checks that a file is replaced either whole or not at all. New bytes go to a temporary file
 * beside the target, and only Commit puts them in its place; dropping the object, abandoning it, a
 * failed write or an interrupt removes the temporary and leaves the old file. The cases that need
 * a process-wide limit or end the process run in a forked child, which reports through its exit
 * status and a captured stderr.
 */
#include "host/core/replacing_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "host/core/files_being_written.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// The names in the folder, to see that nothing was left beside the target.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // A folder is listed in no particular order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  return names;
}

struct ChildResult {
  int status = -1;  // the exit status, or -1 when killed by a signal
  std::string err;
};

// Runs body in a child process whose standard error goes to a file; the child ends with what body returns.
ChildResult InChild(const TempDir& dir, const std::function<int()>& body) {
  const std::string errPath = dir.File("stderr.txt");
  const pid_t pid = fork();
  if (pid == 0) {
    FILE* err = std::freopen(errPath.c_str(), "w", stderr);
    // _exit skips the destructors and exit handlers the child inherited from the test process, so
    // the child cannot remove the parent's temporary folder. 99 means that stderr could not be
    // redirected.
    _exit(err ? body() : 99);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ChildResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.err = ReadWholeFile(errPath);
  // The error file lies in the folder under test and must be gone before the caller lists the
  // names there.
  fs::remove(errPath);
  return result;
}

TEST(ReplacingFile, ACommittedFileReplacesTheOldOneWholeAndKeepsItsPermissions) {
  TempDir dir;
  const std::string path = dir.File("scene.bin");
  WriteWholeFile(path, "old");
  // Set explicitly, so that the check after the commit compares with a known mode and not with
  // whatever new files get by default.
  chmod(path.c_str(), 0640);
  ReplacingFile file;
  std::string reason;
  ASSERT_TRUE(file.Create(path, &reason)) << reason;
  ASSERT_TRUE(file.Write("new ", 4));
  ASSERT_TRUE(file.Write("bytes", 5));
  // Until the commit the old file is what readers see, and the new one waits beside it.
  EXPECT_EQ(ReadWholeFile(path), "old");
  // In the target's own folder the temporary is on the same file system, where one rename can put
  // it in place.
  EXPECT_EQ(fs::path(file.TemporaryPath()).parent_path(), dir.path());
  ASSERT_TRUE(file.Commit(&reason)) << reason;
  EXPECT_EQ(ReadWholeFile(path), "new bytes");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"scene.bin"});
}

TEST(ReplacingFile, AnAbandonedOrDroppedFileLeavesTheOldOneAndNothingElse) {
  TempDir dir;
  const std::string path = dir.File("movie.flc");
  WriteWholeFile(path, "old");
  std::string reason;
  {
    ReplacingFile file;
    ASSERT_TRUE(file.Create(path, &reason));
    ASSERT_TRUE(file.Write("partial", 7));
    // A second start drops the first.
    ASSERT_TRUE(file.Create(path, &reason));
    ASSERT_TRUE(file.Write("x", 1));
  }
  ReplacingFile abandoned;
  ASSERT_TRUE(abandoned.Create(dir.File("new.flc"), &reason));
  // Nothing named new.flc existed before, so after Abandon neither it nor its temporary may be in
  // the folder.
  abandoned.Abandon();
  EXPECT_FALSE(abandoned.IsOpen());
  EXPECT_EQ(ReadWholeFile(path), "old");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"movie.flc"});
}

TEST(ReplacingFile, RefusesWhatItCannotCreateWithTheReason) {
  TempDir dir;
  ReplacingFile file;
  std::string reason;
  EXPECT_FALSE(file.Create(dir.File("no folder/x.scene"), &reason));
  EXPECT_EQ(reason, "No such file or directory");
  fs::create_directory(dir.path() / "folder");
  EXPECT_FALSE(file.Create(dir.File("folder"), &reason));
  EXPECT_EQ(reason, "it is a folder");
  EXPECT_FALSE(file.IsOpen());
  // With no file open there is nothing to commit, and the call says so by failing.
  EXPECT_FALSE(file.Commit(&reason));
}

TEST(ReplacingFile, AFullDiskKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("scene.bin");
  WriteWholeFile(path, "old scene");
  // A file size limit fails writes past it as a full disk does.
  const ChildResult child = InChild(dir, [&] {
    // By default the signal for passing the size limit kills the process; when it is ignored, the
    // write fails with an error that the code can handle.
    signal(SIGXFSZ, SIG_IGN);
    // 4096 bytes is far less than the 1 MB written below, yet leaves room for the reason in the
    // error file, which the limit covers too.
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string big(1 << 20, 'x');
    std::string reason;
    const bool written = ReplaceFileWith(path, big.data(), big.size(), &reason);
    std::fputs(reason.c_str(), stderr);
    // _exit does not flush streams, so the text is pushed out by hand.
    std::fflush(stderr);
    // Status 0 stands for the expected refusal; a write that went through gives 1.
    return written ? 1 : 0;
  });
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.err, "File too large");
  EXPECT_EQ(ReadWholeFile(path), "old scene");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"scene.bin"});
}

TEST(ReplacingFile, AnInterruptRemovesTheUnfinishedFileSaysSoAndExitsWithTheSignalsStatus) {
  for (const int sig : {SIGINT, SIGTERM}) {
    TempDir dir;
    const std::string path = dir.File("movie.avi");
    WriteWholeFile(path, "old movie");
    const ChildResult child = InChild(dir, [&] {
      // Must come before the signal is raised, and runs in the child so that the test process
      // keeps its own signal handling.
      RemoveUnfinishedFilesOnInterrupt();
      ReplacingFile file;
      std::string reason;
      if (!file.Create(path, &reason) || !file.Write("half a mov", 10)) return 1;
      // Moves the ten bytes out of the stream's buffer, so that the interrupt finds a temporary
      // file with something in it.
      std::fflush(file.Stream());
      raise(sig);
      // Reached only if the signal did not end the process; 2 tells that apart from the failed
      // setup's 1.
      return 2;
    });
    // The shell's convention for a process ended by a signal: 130 for SIGINT and 143 for SIGTERM.
    // It is a normal exit, since a child killed by the signal would give -1 here.
    EXPECT_EQ(child.status, 128 + sig);
    EXPECT_EQ(child.err.substr(0, child.err.find('\n')),
              sig == SIGINT ? "skelvane: interrupted" : "skelvane: terminated");
    EXPECT_NE(
        child.err.find("skelvane: " + path + " was left as it was; its unfinished replacement " + path + ".part-"),
        std::string::npos)
        << child.err;
    EXPECT_EQ(ReadWholeFile(path), "old movie");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"movie.avi"});
  }
}

}  // namespace
}  // namespace host
