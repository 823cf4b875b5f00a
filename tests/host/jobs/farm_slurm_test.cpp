// The farm on a real Slurm cluster of one node, started by the test with a configuration of its own in a
// temporary folder: munged, slurmctld and slurmd on this machine, on ports nobody else uses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "host/jobs/path_list.h"
#include "host/jobs/prepared_production.h"
#include "tests/support/plugin_module.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::RunProgram;
using testing_support::StartProgram;

const std::string kProgram = (fs::path(SKELVANE_BINARY_DIR) / "skelvane").string();

// Three gates joined by two rails, from which the test expects four movies.
constexpr char kNetwork[] =
    "GATE_X 1 0\nGATE_Y 1 0\nGATE_Z 1 0\n"
    "GATE Gate01 0 0 0 0 0 0 40 1 1 0 10 255 255 0\n"
    "GATE Gate02 600 0 0 0 0 0 40 1 1 0 10 255 255 0\n"
    "GATE Gate03 600 600 0 0 0 0 40 1 1 0 10 255 255 0\n"
    "RAIL Rail001to002 Gate01 1 0 1 Gate02 0 0 1 * * * * * * 1 6 2 2 10 0 1 1 0 0.1 0.9 0.5 30 0 0 255\n"
    "RAIL Rail002to003 Gate02 1 0 1 Gate03 0 0 1 * * * * * * 1 6 2 2 10 0 1 1 0 0.1 0.9 0.5 30 0 0 255\n"
    "END\n";

// Binds to port 0 on the loopback address, which makes the kernel choose an unused port, and reads
// the choice back with getsockname. The socket is closed again so that a daemon can bind the port
// itself. The result is 0 if binding fails.
int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  close(s);
  return port;
}

// Runs a command, its output and errors in text; its exit status.
int Command(const std::vector<std::string>& argv, std::string* text = nullptr) {
  std::string ignored;
  // The shell is there only to merge standard error into standard output. The first word of argv
  // becomes $0 and the others "$@", so arguments with blanks or quotes arrive unchanged. Because
  // of exec, the status is that of the program itself.
  std::vector<std::string> joined{"sh", "-c", "exec \"$0\" \"$@\" 2>&1"};
  joined.insert(joined.end(), argv.begin(), argv.end());
  return RunProgram(joined, text ? text : &ignored);
}

// A daemon's parent is gone: one that has ended may stay a zombie nobody waits for.
bool Runs(pid_t pid) {
  // The line reads like "812 (slurmd) S 1 ...". The name in parentheses may itself hold blanks or
  // parentheses, so the last ')' is sought and the state letter is two characters after it. Text
  // without a ')' counts as a process that is gone.
  const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Keeps the last 1500 bytes, where a daemon's final errors stand, so that a skip message stays
// readable.
std::string Tail(const fs::path& path) {
  const std::string text = ReadWholeFile(path.string());
  return text.size() > 1500 ? text.substr(text.size() - 1500) : text;
}

// Gives each test a cluster of its own in a temporary folder and takes it down afterwards. A
// machine that lacks the programs, or cannot run the daemons, skips the test and does not fail it.
class SlurmFarm : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"munged", "slurmctld", "slurmd", "sbatch", "squeue", "scontrol", "scancel"}) {
      // The daemons are usually installed in /usr/sbin, which an ordinary user's PATH may leave
      // out.
      if (!testing_support::HaveProgram(program) && !fs::exists(fs::path("/usr/sbin") / program))
        GTEST_SKIP() << program << " is not installed (scripts/setup installs slurm-wlm and munge)";
    }
    testing_support::CopyPluginModule(plugins);
    if (!StartCluster(&why_)) GTEST_SKIP() << "a Slurm cluster of one node cannot be started here: " << why_;
  }

  void TearDown() override {
    // started_ is set as soon as munged runs, so a cluster that came up only in part is stopped
    // too.
    if (!started_) return;
    // Jobs are cancelled first, while the controller still answers. Then slurmd, slurmctld and
    // munged end in that order, because the Slurm daemons authenticate through munged.
    Command({"scancel", "--full", "-u", User()});
    for (const char* pidFile : {"slurmd.pid", "slurmctld.pid", "munge/munged.pid"}) {
      const pid_t pid = static_cast<pid_t>(std::atol(ReadWholeFile((cluster / pidFile).string()).c_str()));
      // A missing or empty pid file gives 0, and kill with 0 would signal the test's own process
      // group.
      if (pid <= 0) continue;
      kill(pid, SIGTERM);
      // Waits up to 200 times 20 ms, 4 s in all, before the daemon is killed outright.
      for (int i = 0; i < 200 && Runs(pid); ++i) std::this_thread::sleep_for(20ms);
      if (Runs(pid)) kill(pid, SIGKILL);
    }
    unsetenv("SLURM_CONF");
  }

  static std::string User() {
    const passwd* user = getpwuid(getuid());
    return user ? user->pw_name : "root";
  }

  // Brings the cluster up in the order its parts depend on each other: key, munged, configuration,
  // slurmctld, slurmd, then the wait for an idle node. On failure it returns false with the reason
  // in why; daemons already running are left for TearDown.
  bool StartCluster(std::string* why) {
    const std::string sbin = "/usr/sbin/";
    fs::create_directories(cluster / "munge");
    fs::create_directories(cluster / "state");
    fs::create_directories(cluster / "spool");
    // munge insists on a key that other users cannot read, so the folder and the key below belong
    // to the owner alone.
    fs::permissions(cluster / "munge", fs::perms::owner_all);
    std::string key(1024, '\0');
    std::ifstream("/dev/urandom", std::ios::binary).read(key.data(), static_cast<std::streamsize>(key.size()));
    WriteWholeFile((cluster / "munge" / "munge.key").string(), key);
    fs::permissions(cluster / "munge" / "munge.key", fs::perms::owner_read | fs::perms::owner_write);
    const std::string socket = (cluster / "munge" / "munge.socket").string();
    std::string said;
    // munged puts itself in the background, so the command returns and its status tells whether
    // the daemon started.
    if (Command({sbin + "munged", "--force", "--key-file=" + (cluster / "munge" / "munge.key").string(),
                 "--socket=" + socket, "--pid-file=" + (cluster / "munge" / "munged.pid").string(),
                 "--log-file=" + (cluster / "munge" / "munged.log").string(),
                 "--seed-file=" + (cluster / "munge" / "seed").string()},
                &said) != 0) {
      *why = "munged: " + said;
      return false;
    }
    started_ = true;
    char host[256] = {};
    // One byte less than the buffer, which is zeroed, so even a cut name stays terminated.
    gethostname(host, sizeof host - 1);
    // Slurm names nodes by the short host name: "n1.lab" becomes "n1", and a name without a dot
    // stays whole.
    const std::string node = std::string(host).substr(0, std::string(host).find('.'));
    // hardware_concurrency may return 0 when the number is unknown, which becomes 1 here; a
    // machine of 64 processors is entered with 2.
    const unsigned cpus = std::max(1u, std::min(2u, std::thread::hardware_concurrency()));
    const std::string user = User();
    std::ofstream conf(cluster / "slurm.conf");
    // Controller and node are the same machine, and both daemons run as the current user, so root
    // is not needed. Process tracking by linuxproc and the "none" plug-ins do without cgroups and
    // an accounting database. The node is declared with the processors counted above.
    conf << "ClusterName=skelvanetest\nSlurmctldHost=" << node << "(127.0.0.1)\nSlurmUser=" << user
         << "\nSlurmdUser=" << user << "\nSlurmctldPort=" << FreePort() << "\nSlurmdPort=" << FreePort()
         << "\nAuthType=auth/munge\nAuthInfo=socket=" << socket
         << "\nCredType=cred/munge\nStateSaveLocation=" << (cluster / "state").string()
         << "\nSlurmdSpoolDir=" << (cluster / "spool").string()
         << "\nSlurmctldPidFile=" << (cluster / "slurmctld.pid").string()
         << "\nSlurmdPidFile=" << (cluster / "slurmd.pid").string()
         << "\nSlurmctldLogFile=" << (cluster / "slurmctld.log").string()
         << "\nSlurmdLogFile=" << (cluster / "slurmd.log").string()
         << "\nProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\nSwitchType=switch/none\nMpiDefault=none\n"
            "SchedulerType=sched/builtin\nSelectType=select/cons_tres\nSelectTypeParameters=CR_CPU\n"
            "ReturnToService=2\nAccountingStorageType=accounting_storage/none\n"
            "JobAcctGatherType=jobacct_gather/none\nJobCompType=jobcomp/none\nKillWait=5\n"
         << "NodeName=" << node << " NodeAddr=127.0.0.1 CPUs=" << cpus << " State=UNKNOWN\n"
         << "PartitionName=farm Nodes=ALL Default=YES MaxTime=INFINITE State=UP\n";
    // Closing writes out the buffered text before the daemons read the file.
    conf.close();
    // The daemons get the file by option; the client commands, and the farm's own calls of them,
    // find it through the environment they inherit.
    setenv("SLURM_CONF", (cluster / "slurm.conf").c_str(), 1);
    const std::string config = (cluster / "slurm.conf").string();
    // slurmd is started only if slurmctld was, and said keeps the output of the last one tried.
    if (Command({sbin + "slurmctld", "-f", config}, &said) != 0 ||
        Command({sbin + "slurmd", "-f", config}, &said) != 0) {
      *why = said + Tail(cluster / "slurmctld.log") + Tail(cluster / "slurmd.log");
      return false;
    }
    for (int second = 0; second < 30; ++second) {
      // The node has the state UNKNOWN until slurmd registers with the controller, and jobs can
      // start only after that. Only the beginning is compared, since the output ends in a line
      // break.
      if (Command({"sinfo", "-h", "-o", "%T"}, &said) == 0 && said.starts_with("idle")) return true;
      std::this_thread::sleep_for(1s);
    }
    *why = "the node did not become idle in 30 s: " + said + Tail(cluster / "slurmctld.log") +
           Tail(cluster / "slurmd.log");
    return false;
  }

  int Skelvane(std::vector<std::string> args, std::string* out = nullptr) {
    args.insert(args.begin(), kProgram);
    args.insert(args.end(), {"--plugins", plugins.string()});
    return Command(args, out);
  }
  // Needs the network file written beforehand. The extra arguments come last, and "--until
  // pathlist" among them stops the production before its movies.
  int Produce(const fs::path& project, std::vector<std::string> extra = {}) {
    // Large enough frames that a movie's render lasts while the test stops its task.
    std::vector<std::string> args{"produce",         network.string(), "--project",        project.string(), "--set",
                                  "bitmapWidth=960", "--set",          "bitmapHeight=720", "--quiet"};
    args.insert(args.end(), extra.begin(), extra.end());
    return Skelvane(args);
  }
  // Whether a job's renderer is writing its movie at the moment (with --jobs 1, at most one is).
  static bool MovieBeingWritten(const fs::path& project) {
    // With an error code a missing farm folder gives an empty listing and so false, where the
    // plain form would throw.
    std::error_code error;
    for (const fs::directory_entry& job : fs::directory_iterator(project / "Tmp" / "farm", error)) {
      // A job may remove its folder between the listing and this look; the error is then dropped
      // and the folder counts as empty. A default directory_iterator is the end, so being unequal
      // to it means that Img has at least one entry.
      std::error_code inner;
      if (job.path().filename() == "logs" || job.path().filename() == "slurm") continue;
      if (fs::directory_iterator(job.path() / "project" / "Img", inner) != fs::directory_iterator()) return true;
    }
    return false;
  }
  // Whether a task has begun its movie in its own folder (rendering, then writing it).
  static bool TaskAtWork(const fs::path& project) {
    std::error_code error;
    // Weaker than MovieBeingWritten: any private folder beside logs and slurm is enough, even
    // before a movie file exists in it.
    for (const fs::directory_entry& job : fs::directory_iterator(project / "Tmp" / "farm", error))
      if (job.path().filename() != "logs" && job.path().filename() != "slurm") return true;
    return false;
  }
  // The array's tasks still in the queue, as "<job>_<task> <state>" lines.
  std::string Queue(const std::string& job) {
    std::string text;
    // With -r each task has a line of its own. Otherwise waiting tasks are folded together, as in
    // "7_[2-4]", and a search for "7_2 PENDING" would miss.
    Command({"squeue", "-h", "-r", "-j", job, "-o", "%i %T"}, &text);
    return text;
  }

  // Declared first because the paths below are built from it in order of declaration.
  TempDir temp_;
  fs::path dir = temp_.path();
  fs::path cluster = dir / "cluster", plugins = dir / "plugins", network = dir / "network.txt";
  bool started_ = false;
  std::string why_;
};

TEST_F(SlurmFarm, AnArrayOfOneTaskPerMovieRendersTheBatchRenderingsMoviesAndARequeuedTaskLeavesNoBrokenFile) {
  WriteWholeFile(network.string(), kNetwork);
  const fs::path batch = dir / "batch", project = dir / "project";
  // The batch project renders all its movies and serves as the reference. The other stops after
  // its path list, so its movies can come only from the farm.
  ASSERT_EQ(Produce(batch), 0);
  ASSERT_EQ(Produce(project, {"--until", "pathlist"}), 0);
  std::vector<host::PathMovie> movies = host::ReadPathList(ReadWholeFile((project / "PathList.TXT").string())).movies;
  ASSERT_EQ(movies.size(), 4u);

  std::string out;
  // With one job at a time, a single task is running when the test picks one to stop. Without
  // --wait the command returns once the array is submitted.
  ASSERT_EQ(Skelvane({"farm", project.string(), "--engine", "slurm", "--jobs", "1"}, &out), 0) << out;
  std::smatch found;
  ASSERT_TRUE(std::regex_search(out, found, std::regex("job array ([0-9]+): 4 tasks"))) << out;
  // Copied at once, because found refers to positions in out and the next commands overwrite that
  // text.
  const std::string job = found[1];

  // A task stopped in the middle of its movie (as when its node is lost) goes back to the queue.
  std::string running;
  for (int wait = 0; wait < 2000 && running.empty(); ++wait) {
    std::smatch task;
    const std::string queue = Queue(job);
    // RUNNING alone only means that Slurm has started the task. Its private folder shows that the
    // work on the movie has begun, which is when stopping it tests something.
    if (TaskAtWork(project) && std::regex_search(queue, task, std::regex("([0-9]+_[0-9]+) RUNNING")))
      running = task[1];
    else
      std::this_thread::sleep_for(10ms);
  }
  ASSERT_FALSE(running.empty()) << Queue(job);
  ASSERT_EQ(Command({"scontrol", "requeue", running}, &out), 0) << out;
  // Slurm holds a requeued task back a while; the test does not wait for that.
  bool released = false;
  for (int i = 0; i < 200 && !released; ++i) {
    // The start time can be changed only once the task is waiting again, so PENDING is awaited
    // first and the update repeated until it is accepted.
    if (Queue(job).find(running + " PENDING") != std::string::npos)
      released = Command({"scontrol", "update", "JobId=" + running, "StartTime=now"}) == 0;
    else
      std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(released) << Queue(job);
  // Gives the remaining tasks at least 240 times 0.5 s, two minutes, to leave the queue.
  for (int wait = 0; wait < 240 && !Queue(job).empty(); ++wait) std::this_thread::sleep_for(500ms);
  ASSERT_EQ(Queue(job), "");

  // The log is named after the array and the task, for example slurm-7_2.log. The stopped task
  // must have rendered its movie in the end.
  const std::string log = ReadWholeFile((project / "Tmp" / "farm" / "logs" / ("slurm-" + running + ".log")).string());
  EXPECT_NE(log.find(": rendered ("), std::string::npos) << log;
  const bool haveProbe = testing_support::HaveProgram("ffprobe");
  for (const host::PathMovie& movie : movies) {
    SCOPED_TRACE(movie.key);
    const fs::path file = project / "Img" / (movie.key + ".flc");
    std::string why;
    EXPECT_TRUE(host::app::MovieReady(file.string(), movie.frames, &why)) << why;
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both binary movies on a difference.
    EXPECT_TRUE(ReadWholeFile(file.string()) == ReadWholeFile((batch / "Img" / (movie.key + ".flc")).string()));
    if (haveProbe) {
      EXPECT_EQ(testing_support::ProbedFrames(file.string()), movie.frames + 2);  // the ring frame too
    }
  }
  // The stopped task's writing was removed, its private folder taken away when it ran again.
  for (const fs::directory_entry& entry : fs::directory_iterator(project / "Tmp" / "farm"))
    EXPECT_TRUE(entry.path().filename() == "logs" || entry.path().filename() == "slurm") << entry.path();
  // As many files as movies, and each movie found above: no temporary or partial file is left
  // over.
  size_t files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(project / "Img")) files += entry.is_regular_file();
  EXPECT_EQ(files, movies.size());

  // A lost movie: --wait submits an array for it alone and returns when it is ready.
  fs::remove(project / "Img" / (movies[1].key + ".flc"));
  ASSERT_EQ(Skelvane({"farm", project.string(), "--engine", "slurm", "--wait"}, &out), 0) << out;
  EXPECT_NE(out.find(": 1 tasks"), std::string::npos) << out;
  EXPECT_NE(out.find("4 of 4 movies ready"), std::string::npos) << out;
  EXPECT_TRUE(ReadWholeFile((project / "Img" / (movies[1].key + ".flc")).string()) ==
              ReadWholeFile((batch / "Img" / (movies[1].key + ".flc")).string()));

  // A waiting farm terminated while a task writes its movie: the array is cancelled, no partial movie is
  // left, and a rerun renders the rest.
  for (const host::PathMovie& movie : movies) fs::remove(project / "Img" / (movie.key + ".flc"));
  const std::string output = (dir / "farm.out").string();
  // Started without waiting for its end, so that the test can signal the farm while it watches the
  // array.
  const pid_t farm = StartProgram(
      {kProgram, "farm", project.string(), "--engine", "slurm", "--wait", "--jobs", "1", "--plugins", plugins.string()},
      output);
  ASSERT_GT(farm, 0);
  // Seen once is enough: a small movie may be done before a second look.
  bool writing = false;
  for (int wait = 0; wait < 3000 && !(writing = MovieBeingWritten(project)); ++wait) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(writing) << ReadWholeFile(output);
  kill(farm, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(farm, &status, 0), farm);
  // 143 is 128 plus SIGTERM's 15, but as a normal exit: the farm caught the signal and cleaned up.
  // Killed by the signal, it would not satisfy WIFEXITED.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 143) << ReadWholeFile(output);
  const std::string said = ReadWholeFile(output);
  ASSERT_TRUE(std::regex_search(said, found, std::regex("job array ([0-9]+): 4 tasks"))) << said;
  EXPECT_NE(said.find("cancelled"), std::string::npos) << said;
  // The queue is empty as soon as the farm has exited, so it must not return before its tasks are
  // gone.
  EXPECT_EQ(Queue(found[1]), "");
  int left = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(project / "Img")) {
    std::string why;
    const auto listed = std::find_if(movies.begin(), movies.end(),
                                     [&](const host::PathMovie& m) { return m.key == entry.path().stem().string(); });
    // Stops the test here if the file is not in the list, since listed is dereferenced next.
    ASSERT_NE(listed, movies.end()) << entry.path();
    EXPECT_TRUE(host::app::MovieReady(entry.path().string(), listed->frames, &why)) << entry.path() << ": " << why;
    ++left;
  }
  // All four present would mean that the signal came too late to interrupt anything.
  EXPECT_LT(left, 4);
  ASSERT_EQ(Skelvane({"farm", project.string(), "--engine", "slurm", "--wait"}, &out), 0) << out;
  // Only the missing movies are submitted: with one left from before, the array has three tasks.
  EXPECT_NE(out.find(": " + std::to_string(4 - left) + " tasks"), std::string::npos) << out;
  for (const host::PathMovie& movie : movies)
    EXPECT_TRUE(ReadWholeFile((project / "Img" / (movie.key + ".flc")).string()) ==
                ReadWholeFile((batch / "Img" / (movie.key + ".flc")).string()))
        << movie.key;
}

}  // namespace
