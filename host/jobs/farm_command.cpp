/*
 * Finds which movies of a prepared project are not ready and has them rendered by child processes,
 * by GNU parallel or by a Slurm job array. Run calls Load first, as the later steps need the
 * paths, the render record and the movie list it fills in, and then hands the missing movies to
 * one engine. The engines differ in how they start and stop jobs, but a run that waits ends in
 * Finish, which judges the result from the movie files and not from the jobs' own reports. With
 * the print option, commands or a script go to out and no job starts.
 */
#include "host/jobs/farm_command.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "host/core/leftovers.h"
#include "host/core/replacing_file.h"
#include "host/hosting/command_line.h"
#include "host/hosting/program_host.h"
#include "host/jobs/batch_rendering.h"
#include "host/jobs/farm_options.h"
#include "host/jobs/farm_processes.h"
#include "host/jobs/path_list.h"
#include "host/jobs/prepared_production.h"
#include "host/jobs/render_movie_command.h"

namespace host::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Time a job has to remove what it was writing once asked to stop.
constexpr int kStopGraceSeconds = 10;

// The key is the movie's name in the path list; it also serves as the job's argument, as the log's
// name and as the word looked up in parallel's job log. The frames are what MovieReady checks the
// finished file against.
struct FarmMovie {
  std::string key;
  int frames = 0;
};

// The link names the running executable, so the jobs run the same program whatever the working
// folder. If it cannot be read, the bare name is used.
std::string ProgramPath() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string("skelvane") : self.string();
}

class Farm {
 public:
  Farm(const FarmOptions& options, std::ostream& out, std::ostream& err) : options_(options), out_(out), err_(err) {}

  int Run() {
    if (!Load()) return kExitCannotRun;
    std::vector<FarmMovie> missing = Missing();
    err_ << "farm: " << project_.string() << ": " << movies_.size() - missing.size() << " of " << movies_.size()
         << " movies ready\n"
         << std::flush;
    // When printing, an empty list still goes on to the engine, because parallel's command covers
    // the whole list and can be shown even if nothing is missing.
    if (missing.empty() && !options_.print) return kExitDone;
    std::error_code error;
    // The jobs' output is redirected into this folder, and a shell's >> creates a file but not its
    // folder, so it has to exist before an engine starts.
    if (!options_.print) fs::create_directories(work_ / "logs", error);
    switch (options_.engine) {
      case FarmEngine::Local:
        return Local(missing);
      case FarmEngine::Parallel:
        return Parallel(missing);
      case FarmEngine::Slurm:
        return Slurm(missing);
    }
    return kExitFailed;
  }

 private:
  bool Load() {
    std::error_code error;
    project_ = fs::absolute(options_.project, error).lexically_normal();
    // A path given with a slash at the end, such as "/data/show/", has an empty last part. Taking
    // the parent gives "/data/show", whose last part then serves in the Slurm job's name.
    if (!project_.has_filename()) project_ = project_.parent_path();
    // Left out when printing, which is not to change the project folder; otherwise done before the
    // movies are first counted.
    if (!options_.print) RemoveLeftovers(project_.string(), err_);
    work_ = project_ / kFarmWorkFolder;
    // Made absolute so that a job finds the folder wherever it is started.
    pluginFolder_ =
        options_.pluginFolder.empty() ? ProgramFolder() : fs::absolute(options_.pluginFolder, error).string();
    std::string list, why;
    if (!ReadEntireFile(project_ / kPathListFile, &list)) {
      err_ << "skelvane: no path list \"" << (project_ / kPathListFile).string() << "\"\n";
      return false;
    }
    std::optional<RenderRecord> record = ReadRenderRecord(project_.string(), &why);
    if (!record) {
      err_ << "skelvane: " << why << "\n";
      return false;
    }
    record_ = *record;
    // As the batch rendering: the movies with frames, in the list's order, each once.
    std::set<std::string> seen;
    // The frame count is tested before the key is noted, so an entry without frames does not block
    // a later one of the same key: A with 0, A with 40 and A with 25 frames give one movie A of
    // 40.
    for (const PathMovie& movie : ReadPathList(list).movies)
      if (movie.frames > 0 && seen.insert(movie.key).second) movies_.push_back({movie.key, movie.frames});
    return true;
  }

  // Looks at the files again on each call, so the answer shrinks as jobs finish; that is how both
  // progress and the final result are counted. The order of the list is kept, and the reason a
  // movie is not ready is dropped.
  std::vector<FarmMovie> Missing() const {
    std::vector<FarmMovie> missing;
    std::string why;
    for (const FarmMovie& movie : movies_)
      if (!MovieReady(MoviePath(project_.string(), movie.key, record_.movieType), movie.frames, &why))
        missing.push_back(movie);
    return missing;
  }

  // Gives plain, unquoted words: a caller that passes them through a shell must quote them. With
  // "{}" as the key it becomes the template parallel fills in.
  std::vector<std::string> RenderCommand(const std::string& key) const {
    return {ProgramPath(), "render-movie", project_.string(), key, "--plugins", pluginFolder_};
  }
  std::string LogPath(const std::string& key) const { return (work_ / "logs" / (key + ".log")).string(); }

  // What is ready now, once the engine is done or stopped, and the exit status that goes with it.
  int Finish(int interrupted) {
    // Counted only now, after the jobs have ended or been stopped, so that movies finished in the
    // meantime are included.
    const std::vector<FarmMovie> missing = Missing();
    err_ << "farm: " << movies_.size() - missing.size() << " of " << movies_.size() << " movies ready\n";
    // Tested before the failures, so movies that were merely not reached are not reported as
    // failed. The status follows the shell's custom: SIGINT, 2, gives 130 and SIGTERM, 15, gives
    // 143.
    if (interrupted != 0) {
      err_ << "farm: " << (interrupted == SIGINT ? "interrupted" : "terminated")
           << ": the jobs are stopped; a rerun renders the rest\n";
      return 128 + interrupted;
    }
    for (const FarmMovie& movie : missing)
      err_ << "farm: " << movie.key << " failed, see " << LogPath(movie.key) << "\n";
    return missing.empty() ? kExitDone : kExitFailed;
  }

  // sysconf gives -1 when it cannot tell, which falls back to one slot; a result of 0 would leave
  // Local unable to start anything.
  int Slots() const {
    if (options_.jobs > 0) return options_.jobs;
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    return processors > 0 ? static_cast<int>(processors) : 1;
  }

  int Local(const std::vector<FarmMovie>& missing) {
    if (options_.print) {
      for (const FarmMovie& movie : missing)
        out_ << ShellCommand(RenderCommand(movie.key)) << " >>" << ShellQuoted(LogPath(movie.key)) << " 2>&1\n";
      return kExitDone;
    }
    // Comes before the first job starts, so that a signal is seen by the loop below and the
    // running jobs can be stopped.
    NoteInterrupts();
    std::deque<FarmMovie> queue(missing.begin(), missing.end());
    std::map<pid_t, FarmMovie> running;
    // Starts from the movies already ready: with 10 in the list and 7 missing, the first success
    // prints [4/10].
    size_t done = movies_.size() - missing.size();
    const int slots = Slots();
    // Fills the free slots, then blocks until one child ends, and so on. A signal leaves the loop
    // with jobs still in the map, which are stopped below.
    while ((!queue.empty() || !running.empty()) && InterruptSignal() == 0) {
      while (static_cast<int>(running.size()) < slots && !queue.empty()) {
        std::string why;
        const pid_t pid = StartInGroup(RenderCommand(queue.front().key), LogPath(queue.front().key), &why);
        // A job that cannot be started drops the rest of the queue, but the jobs already running
        // are still waited for, since the outer loop goes on until the map is empty too.
        if (pid < 0) {
          err_ << "skelvane: " << why << "\n";
          queue.clear();
          break;
        }
        running[pid] = queue.front();
        queue.pop_front();
      }
      // Without a running job there is no child to wait for; this happens when the very first
      // start fails.
      if (running.empty()) break;
      int status = 0;
      const pid_t ended = WaitForChild(&status);
      if (ended < 0) break;
      auto it = running.find(ended);
      // A child that is not one of the jobs says nothing about a movie, so it is passed over.
      if (it == running.end()) continue;
      // The exit code has a meaning only for a normal exit, so that is tested first; a job killed
      // by a signal counts as failed.
      const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == kExitDone;
      done += ok ? 1 : 0;
      err_ << "[" << done << "/" << movies_.size() << "] " << it->second.key << (ok ? " ready" : " failed") << "\n"
           << std::flush;
      running.erase(it);
    }
    // Each job was started in a group of its own, so its process number also names the group. The
    // map is empty here after a normal end.
    std::vector<pid_t> groups;
    for (const auto& [pid, movie] : running) groups.push_back(pid);
    const int interrupted = InterruptSignal();
    if (!groups.empty()) StopGroups(groups, kStopGraceSeconds);
    return Finish(interrupted);
  }

  // Polls the engine's process, saying how many movies are ready and how many jobs its log has as ended,
  // as that changes.
  int WaitWithProgress(pid_t engine, const fs::path& jobLog, int* status) {
    std::string shown;
    Clock::time_point looked;
    for (;;) {
      // The signal is asked for first, so an interruption is reported even if the engine has ended
      // in the same moment.
      if (InterruptSignal() != 0) return InterruptSignal();
      const pid_t ended = waitpid(engine, status, WNOHANG);
      if (ended == engine) return 0;
      // Looking through the movies and the log is the costly part, so it is held to about once a
      // second, while the signal and the engine are polled every 50 ms.
      if (Clock::now() - looked > std::chrono::seconds(1)) {
        looked = Clock::now();
        std::string log;
        ReadEntireFile(jobLog, &log);
        const long lines = std::count(log.begin(), log.end(), '\n');
        // The log's first line is its heading: 5 lines stand for 4 ended jobs, and an empty log
        // gives 0 instead of -1.
        const std::string now = std::to_string(movies_.size() - Missing().size()) + " of " +
                                std::to_string(movies_.size()) + " movies ready, " +
                                std::to_string(std::max(0L, lines - 1)) + " jobs in the job log";
        if (now != shown) err_ << "farm: " << now << "\n" << std::flush;
        shown = now;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  // GNU parallel on every movie of the list, in the list's order, so that its job log's numbers stay
  // those of the same movies from run to run; --resume-failed skips what the log has done.
  int Parallel(const std::vector<FarmMovie>& missing) {
    // The list is kept between runs, because the next run compares it with its own to decide
    // whether the job log still applies.
    const fs::path listPath = work_ / "parallel.movies";
    const fs::path logPath = work_ / "parallel.joblog";
    std::string list;
    for (const FarmMovie& movie : movies_) list += movie.key + "\n";
    std::vector<std::string> command{"parallel",       "--will-cite",     "--jobs", std::to_string(Slots()), "--joblog",
                                     logPath.string(), "--resume-failed", "-a",     listPath.string()};
    if (!options_.sshLoginFile.empty()) {
      std::error_code error;
      command.insert(command.end(), {"--sshloginfile", fs::absolute(options_.sshLoginFile, error).string()});
    }
    // parallel hands the job's words to a shell, with {} put in quoted.
    std::string job;
    for (const std::string& word : RenderCommand("{}")) job += (word == "{}" ? word : ShellQuoted(word)) + " ";
    // The braces stay outside the quotes, so parallel's own quoting of the key is not nested in
    // them; the shell joins the quoted folder and the rest into one word.
    job += ">>" + ShellQuoted((work_ / "logs").string()) + "/{}.log 2>&1";
    if (options_.print) {
      out_ << ShellCommand(command) << " " << ShellQuoted(job) << "\n";
      return kExitDone;
    }
    // Passed as one argument, since no shell stands between the farm and parallel. The printed
    // form above is meant for a shell and so has the job quoted once more.
    command.push_back(job);
    std::string old, why;
    // A log of another list, or one that counts as done a movie no longer ready, would skip work.
    if (fs::exists(logPath) && (!ReadEntireFile(listPath, &old) || old != list || LogSaysDone(logPath, missing))) {
      // With its log gone, parallel has no record of earlier jobs and hands out every movie of the
      // list.
      std::error_code error;
      fs::remove(logPath, error);
      err_ << "farm: the job log no longer matches the images; parallel starts afresh\n";
    }
    // Written only after the comparison above, which needs the list of the previous run.
    if (!ReplaceFileWith(listPath.string(), list.data(), list.size(), &why)) {
      err_ << "skelvane: " << why << "\n";
      return kExitFailed;
    }
    NoteInterrupts();
    const pid_t engine = StartInGroup(command, "", &why);
    if (engine < 0) {
      err_ << "skelvane: " << why << " (is GNU parallel installed?)\n";
      return kExitFailed;
    }
    int status = 0;
    const int interrupted = WaitWithProgress(engine, logPath, &status);
    // GNU parallel stops starting jobs at the first TERM and kills its running ones at the second.
    if (interrupted != 0) {
      // The negative number addresses the whole process group. The pause keeps the two signals
      // apart, as a second TERM that arrives while the first is pending would be merged with it.
      kill(-engine, SIGTERM);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      StopGroups({engine}, kStopGraceSeconds);
    }
    return Finish(interrupted);
  }

  // Whether the job log has a movie of the list as done, exit 0.
  bool LogSaysDone(const fs::path& logPath, const std::vector<FarmMovie>& missing) const {
    std::string log;
    if (!ReadEntireFile(logPath, &log)) return false;
    std::istringstream lines(log);
    std::string line;
    std::getline(lines, line);  // the heading
    // Only missing movies matter: one of them logged as done contradicts the files, and
    // --resume-failed would skip it.
    std::set<std::string> keys;
    for (const FarmMovie& movie : missing) keys.insert(movie.key);
    while (std::getline(lines, line)) {
      std::vector<std::string> fields;
      std::istringstream split(line);
      for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
      // The tab-separated columns 6, 7 and 8, counted from 0, are the exit value, the signal and
      // the command. A job ended by a signal can have exit value 0, so both must be 0.
      if (fields.size() < 9 || fields[6] != "0" || fields[7] != "0") continue;
      // Whole words are compared, so key A1 is found as the job's argument but not inside the log
      // path's A1.log.
      std::istringstream words(fields[8]);
      for (std::string word; words >> word;)
        if (keys.count(word)) return true;
    }
    return false;
  }

  // A job array of one task per missing movie: task i renders the movie on line i of the array's list.
  std::string SlurmScript(const fs::path& list, size_t tasks) const {
    // The part after % limits the tasks running at once: 12 tasks with --jobs 4 give
    // --array=1-12%4. In the log's name Slurm puts the array's job number for %A and the task's
    // index for %a.
    std::string script = "#!/bin/sh\n#SBATCH --job-name=" + ShellQuoted("skelvane-" + project_.filename().string()) +
                         "\n#SBATCH --array=1-" + std::to_string(tasks) +
                         (options_.jobs > 0 ? "%" + std::to_string(options_.jobs) : "") +
                         "\n#SBATCH --output=" + (work_ / "logs" / "slurm-%A_%a.log").string() +
                         "\n#SBATCH --ntasks=1\n#SBATCH --cpus-per-task=1\n"
                         "#SBATCH --requeue\n";
    if (!options_.partition.empty()) script += "#SBATCH --partition=" + options_.partition + "\n";
    if (!options_.time.empty()) script += "#SBATCH --time=" + options_.time + "\n";
    // Task indexes start at 1, as sed's line numbers do. exec puts the renderer in the shell's
    // place, so a signal sent to the script's process reaches it and its exit status is the
    // task's. The quotes around $movie keep a key with spaces whole.
    script +=
        "# A task stopped (its node lost, the job requeued or cancelled) leaves no partial movie; a requeued\n"
        "# task renders its movie again.\n"
        "movie=$(sed -n \"${SLURM_ARRAY_TASK_ID}p\" " +
        ShellQuoted(list.string()) +
        ")\n"
        "exec " +
        ShellCommand({ProgramPath(), "render-movie", project_.string()}) + " \"$movie\" --plugins " +
        ShellQuoted(pluginFolder_) + "\n";
    return script;
  }

  int Slurm(const std::vector<FarmMovie>& missing) {
    // Only printing gets here with nothing missing; the script would otherwise ask for the array
    // 1-0.
    if (missing.empty()) return kExitDone;
    const fs::path folder = work_ / "slurm";
    // Each submission its own list: a rerun while an array still runs leaves that array's list alone.
    const std::string stamp = std::to_string(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now())) +
                              "-" + std::to_string(getpid());
    const fs::path listPath = folder / ("movies-" + stamp);
    const fs::path scriptPath = folder / ("farm-" + stamp + ".sbatch");
    const std::string script = SlurmScript(listPath, missing.size());
    if (options_.print) {
      out_ << script;
      return kExitDone;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    std::string list, why;
    for (const FarmMovie& movie : missing) list += movie.key + "\n";
    // Both files must be in place before sbatch runs. The tasks read the list when they start,
    // perhaps long after this program has ended, so it is not removed.
    if (!ReplaceFileWith(listPath.string(), list.data(), list.size(), &why) ||
        !ReplaceFileWith(scriptPath.string(), script.data(), script.size(), &why)) {
      err_ << "skelvane: " << why << "\n";
      return kExitFailed;
    }
    int status = 0;
    std::string answer = CommandOutput({"sbatch", "--parsable", scriptPath.string()}, &status);
    // With --parsable the answer is the job number, possibly followed by a semicolon and the
    // cluster's name: "1234;east" gives "1234".
    const std::string job = answer.substr(0, answer.find_first_of(";\n"));
    // Anything but digits is refused, because the number is handed to squeue and scancel
    // afterwards.
    if (status != 0 || job.empty() || job.find_first_not_of("0123456789") != std::string::npos) {
      err_ << "skelvane: sbatch did not take the job array " << scriptPath.string()
           << (status < 0 ? " (is Slurm installed?)" : "") << "\n";
      return kExitFailed;
    }
    err_ << "farm: job array " << job << ": " << missing.size() << " tasks, logs in " << (work_ / "logs").string()
         << "\n"
         << std::flush;
    // Here the done status means that the array was submitted, not that its movies are ready.
    if (!options_.wait) return kExitDone;
    NoteInterrupts();
    const int interrupted = WaitForArray(job);
    if (interrupted != 0) {
      // The cancelled tasks need time to end, so the queue is asked up to 60 times, a second
      // apart, before Finish counts the movies.
      CommandOutput({"scancel", job}, &status);
      err_ << "farm: job array " << job << " cancelled\n";
      // Its tasks remove what they were writing as they stop.
      for (int second = 0; second < 60 && !ArrayStates(job).empty(); ++second)
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return Finish(interrupted);
  }

  // The states of the array's tasks still known to the queue: "PENDING", "RUNNING"...
  std::map<std::string, int> ArrayStates(const std::string& job) const {
    int status = 0;
    std::istringstream lines(CommandOutput({"squeue", "-h", "-j", job, "-o", "%T"}, &status));
    // One line comes back per task, so RUNNING, RUNNING, PENDING gives PENDING 1 and RUNNING 2.
    // The map sorts by state, so equal counts make equal text for WaitForArray to compare.
    std::map<std::string, int> states;
    if (status != 0) return states;
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) ++states[line];
    return states;
  }

  // Until the queue holds no task of the array, saying what is ready and what the queue holds as that
  // changes. The signal that stopped the waiting, or 0.
  int WaitForArray(const std::string& job) {
    std::string shown;
    for (;;) {
      const std::map<std::string, int> states = ArrayStates(job);
      std::string now =
          std::to_string(movies_.size() - Missing().size()) + " of " + std::to_string(movies_.size()) + " movies ready";
      for (const auto& [state, count] : states) now += ", " + std::to_string(count) + " " + state;
      if (now != shown) err_ << "farm: " << now << "\n" << std::flush;
      shown = now;
      // Tested after the message, so the last count is still shown when the array has left the
      // queue.
      if (states.empty()) return 0;
      // 20 ticks of 50 ms leave about a second between calls of squeue, while a signal is noticed
      // within a tick.
      for (int tick = 0; tick < 20; ++tick) {
        if (InterruptSignal() != 0) return InterruptSignal();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
  }

  // Held by reference, so the options and both streams must outlive the Farm; RunFarm keeps the
  // options in a local variable for the whole of Run.
  const FarmOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  fs::path project_, work_;
  std::string pluginFolder_;
  RenderRecord record_;
  // Filled by Load and not changed afterwards; the totals in the messages are its size.
  std::vector<FarmMovie> movies_;
};

}  // namespace

int RunFarm(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Asked before parsing, so help works without a folder or an engine, and it goes to out, while
  // the usage after a mistake goes to err.
  if (AsksForHelp(args)) {
    out << kFarmUsage;
    return kExitDone;
  }
  std::optional<FarmOptions> options = ParseFarmOptions(args, err);
  if (!options) return kExitCannotRun;
  return Farm(*options, out, err).Run();
}

}  // namespace host::app
