// The farm and its jobs as a user runs them: the program itself, in processes of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "host/jobs/path_list.h"
#include "host/jobs/prepared_production.h"
#include "tests/support/plugin_module.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::RunProgram;
using testing_support::StartProgram;

const fs::path kExample = fs::path(SKELVANE_SOURCE_DIR) / "examples" / "production";
const std::string kProgram = (fs::path(SKELVANE_BINARY_DIR) / "skelvane").string();

// Waits for the process and folds both endings into one number as a shell does: the exit status,
// or 128 plus the signal, so 130 for a death by SIGINT. It is -1 if the process cannot be waited
// for.
int ExitStatus(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Every process whose command line names the folder: jobs of a farm that should be gone.
std::vector<std::string> ProcessesNaming(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Only the numeric entries of /proc are processes. The test itself is left out.
    if (name.find_first_not_of("0123456789") != std::string::npos || name == std::to_string(getpid())) continue;
    // The arguments in cmdline are separated by zero bytes, which become blanks so that the line
    // can be searched and printed. A process that has just ended gives an empty line and matches
    // nothing.
    std::string line = ReadWholeFile((entry.path() / "cmdline").string());
    for (char& c : line)
      if (c == '\0') c = ' ';
    if (line.find(folder) != std::string::npos && line.find("skelvane") != std::string::npos) found.push_back(line);
  }
  return found;
}

class Farm : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::CopyPluginModule(plugins); }

  // Adds the program in front and the test's own plug-in folder behind, so no installed plug-in is
  // used. The output goes to a throwaway string if the caller wants none.
  int Skelvane(std::vector<std::string> args, std::string* out = nullptr) {
    std::string ignored;
    args.insert(args.begin(), kProgram);
    args.insert(args.end(), {"--plugins", plugins.string()});
    return RunProgram(args, out ? out : &ignored);
  }
  // The bundled example at a small size, its rails left out of the movies.
  int Produce(const fs::path& project, std::vector<std::string> extra = {}, int width = 80) {
    // The network and the world come from the bundled example. Only the width varies between
    // tests; extra arguments follow at the end.
    std::vector<std::string> args{"produce",      (kExample / "network.txt").string(),
                                  "--project",    project.string(),
                                  "--world",      (kExample / "city.obj").string(),
                                  "--set",        "bitmapWidth=" + std::to_string(width),
                                  "--set",        "bitmapHeight=60",
                                  "--hide-rails", "--quiet"};
    args.insert(args.end(), extra.begin(), extra.end());
    return Skelvane(args);
  }
  std::vector<std::string> Ids(const fs::path& project) const {
    std::vector<std::string> ids;
    for (const host::PathMovie& movie : host::ReadPathList(ReadWholeFile((project / "PathList.TXT").string())).movies)
      if (movie.frames > 0) ids.push_back(movie.key);
    return ids;
  }
  std::string Movie(const fs::path& project, const std::string& id, const char* type = ".flc") const {
    return ReadWholeFile((project / "Img" / (id + type)).string());
  }
  // Every file in Img is a complete movie of the list; how many there are.
  int CompleteMovies(const fs::path& project) const {
    // Maps each identifier to its frames. A file whose name is not in the list gets 0 from the
    // map, as operator[] adds the missing entry.
    std::map<std::string, int> frames;
    for (const host::PathMovie& movie : host::ReadPathList(ReadWholeFile((project / "PathList.TXT").string())).movies)
      frames[movie.key] = movie.frames;
    int complete = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(project / "Img")) {
      const std::string name = entry.path().filename().string();
      std::string why;
      EXPECT_EQ(entry.path().extension(), ".flc") << name << ": no movie";
      EXPECT_TRUE(host::app::MovieReady(entry.path().string(), frames[entry.path().stem().string()], &why))
          << name << ": " << why;
      // Counted even when a check above failed; the failure is reported by the expectations and
      // not by the number returned.
      ++complete;
    }
    return complete;
  }

  // Comes before dir and plugins, which are initialised from it in this order.
  TempDir temp_;
  fs::path dir = temp_.path();
  fs::path plugins = dir / "plugins";
};

// One production is rendered four ways: in the batch, by single render-movie calls, by the local
// engine and by GNU parallel. The batch's movies are the reference for the other three.
TEST_F(Farm, JobsRenderTheMoviesOfTheBatchRenderingByteForByte) {
  const fs::path batch = dir / "batch", oneByOne = dir / "one", local = dir / "local", parallel = dir / "parallel";
  ASSERT_EQ(Produce(batch), 0);
  for (const fs::path& project : {oneByOne, local, parallel}) {
    ASSERT_EQ(Produce(project, {"--until", "pathlist"}), 0);
    EXPECT_TRUE(fs::is_regular_file(project / "Max" / "Production.scene"));
    // Nothing is rendered yet, so each movie found later was made by a job.
    EXPECT_TRUE(fs::is_empty(project / "Img"));
  }
  // The plug-in's settings change after the production was prepared: its jobs keep the production's.
  ASSERT_EQ(Produce(dir / "other", {"--until", "cameras"}, 120), 0);

  const std::vector<std::string> ids = Ids(batch);
  ASSERT_EQ(ids.size(), 36u);
  for (const std::string& id : ids) {
    std::string out;
    // Each movie is rendered by a process of its own, one after the other, which shows that a job
    // needs nothing from the jobs before it.
    ASSERT_EQ(Skelvane({"render-movie", oneByOne.string(), id}, &out), 0) << out;
    EXPECT_NE(out.find("rendered ("), std::string::npos) << out;
  }
  std::string out;
  ASSERT_EQ(Skelvane({"farm", local.string(), "--engine", "local", "--jobs", "3"}, &out), 0) << out;
  const bool haveParallel = testing_support::HaveProgram("parallel");
  // Without GNU parallel only its own part is left out; the other engines are still checked.
  if (haveParallel) {
    ASSERT_EQ(Skelvane({"farm", parallel.string(), "--engine", "parallel", "--jobs", "3"}, &out), 0);
  }

  const bool haveProbe = testing_support::HaveProgram("ffprobe");
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    const std::string expected = Movie(batch, id);
    // A missing reference and a missing result could otherwise compare as equal empty texts.
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(Movie(oneByOne, id) == expected);
    EXPECT_TRUE(Movie(local, id) == expected);
    if (haveParallel) {
      EXPECT_TRUE(Movie(parallel, id) == expected);
    }
    if (haveProbe) {
      EXPECT_GT(testing_support::ProbedFrames((local / "Img" / (id + ".flc")).string()), 2);
    }
  }
  // Nothing of the jobs is left beside the movies.
  for (const fs::path& project : {oneByOne, local})
    for (const fs::directory_entry& entry : fs::directory_iterator(project / "Tmp" / "farm"))
      EXPECT_TRUE(entry.path().filename() == "logs") << entry.path();
  // The skip comes last, so that all the checks that do not need GNU parallel have run before it.
  if (!haveParallel) GTEST_SKIP() << "GNU parallel is not installed (scripts/setup installs it)";
}

// The jobs are given no quality on their command line, so 35 can reach them only through what the
// prepared production recorded.
TEST_F(Farm, Mp4JobsKeepTheQualityOfTheProduction) {
  const fs::path batch = dir / "batch", farmed = dir / "farmed", plain = dir / "plain";
  ASSERT_EQ(Produce(batch, {"--movie", "mp4", "--crf", "35"}), 0);
  ASSERT_EQ(Produce(farmed, {"--movie", "mp4", "--crf", "35", "--until", "pathlist"}), 0);
  ASSERT_EQ(Produce(plain, {"--movie", "mp4"}), 0);
  std::string out;
  ASSERT_EQ(Skelvane({"farm", farmed.string(), "--engine", "local", "--jobs", "3"}, &out), 0) << out;
  // Every movie complete, and made with the quality of its production (the encoder keeps its settings in
  // the movie).
  for (const host::PathMovie& movie : host::ReadPathList(ReadWholeFile((farmed / "PathList.TXT").string())).movies) {
    if (movie.frames <= 0) continue;
    const std::string id = movie.key;
    SCOPED_TRACE(id);
    std::string why;
    EXPECT_TRUE(host::app::MovieReady((farmed / "Img" / (id + ".mp4")).string(), movie.frames, &why)) << why;
    // The batch shows that the option reaches the encoder, and the farmed movie that the jobs keep
    // it. The plain production has 23, so a job that forgot the setting would be noticed.
    EXPECT_NE(Movie(batch, id, ".mp4").find("crf=35.0"), std::string::npos);
    EXPECT_NE(Movie(farmed, id, ".mp4").find("crf=35.0"), std::string::npos);
    EXPECT_NE(Movie(plain, id, ".mp4").find("crf=23.0"), std::string::npos);
  }
}

// Takes one movie through the cases of a job: missing, ready, cut short, then requests and records
// that must be refused.
TEST_F(Farm, RenderMovieKeepsAReadyMovieRendersAnIncompleteOneAndSaysWhatIsWrong) {
  const fs::path project = dir / "p";
  ASSERT_EQ(Produce(project, {"--until", "pathlist"}), 0);
  std::string out;
  // The identifier is given with a capital R while the file is named in lower case, so both
  // spellings must mean the same movie.
  ASSERT_EQ(Skelvane({"render-movie", project.string(), "001R002"}, &out), 0) << out;
  const fs::path movie = project / "Img" / "001r002.flc";
  const std::string rendered = ReadWholeFile(movie.string());
  // The time of the file tells a movie that was kept from one rendered again with the same bytes.
  const auto written = fs::last_write_time(movie);

  ASSERT_EQ(Skelvane({"render-movie", project.string(), "001r002"}, &out), 0) << out;
  EXPECT_NE(out.find("ready (41 frames)"), std::string::npos) << out;
  EXPECT_EQ(fs::last_write_time(movie), written);

  // Cut short (a copy from a node that died): rendered again, whole.
  WriteWholeFile(movie.string(), rendered.substr(0, rendered.size() / 2));
  ASSERT_EQ(Skelvane({"render-movie", project.string(), "001r002"}, &out), 0) << out;
  EXPECT_TRUE(ReadWholeFile(movie.string()) == rendered);

  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const fs::path bare = dir / "bare";
  fs::create_directories(bare);
  // This project has a path list but no render record, which separates its message from that of a
  // folder with no list at all.
  std::ofstream(bare / "PathList.TXT") << "1\n1 001r002 40\n";
  const std::vector<Case> cases{
      {"a movie the list lacks", {"render-movie", project.string(), "001r009"}, 1, "lists no movie 001r009"},
      {"no identifier", {"render-movie", project.string(), "12r3"}, 2, "is no movie identifier"},
      {"a project never prepared", {"render-movie", bare.string(), "001r002"}, 1, "no render record"},
      {"no path list", {"render-movie", (dir / "none").string(), "001r002"}, 1, "no path list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string said;
    EXPECT_EQ(Skelvane(c.args, &said), c.status) << said;
    // Usage problems go to standard error, the system's messages to standard output.
    if (c.status == 1) {
      EXPECT_NE(said.find(c.message), std::string::npos) << said;
    }
  }
  // A damaged record is refused with its reason.
  WriteWholeFile((project / "Max" / "Production.txt").string(), "skelvane render record 1\nmovie gif\nhide-rails no\n");
  // A ready movie would be kept as it is; with the file gone the job has to render and so depends
  // on the record.
  std::remove(movie.c_str());
  ASSERT_EQ(Skelvane({"render-movie", project.string(), "001r002"}, &out), 1);
  EXPECT_NE(out.find("the movie type is flc, fli, avi, mp4 or webm, not \"gif\""), std::string::npos) << out;
}

TEST_F(Farm, AnInterruptedFarmStopsItsJobsLeavesOnlyWholeMoviesAndARerunRendersTheRest) {
  const fs::path project = dir / "p";
  // Twice the usual width, which gives each job more to render before the interruption.
  ASSERT_EQ(Produce(project, {"--until", "pathlist"}, 160), 0);
  const std::vector<std::string> ids = Ids(project);
  std::vector<std::string> engines{"local"};
  if (testing_support::HaveProgram("parallel")) engines.push_back("parallel");
  for (const std::string& engine : engines) {
    SCOPED_TRACE(engine);
    // The second engine starts from nothing. The logs are removed as well, because the renderings
    // are counted from them below.
    fs::remove_all(project / "Img");
    fs::remove_all(project / "Tmp" / "farm");
    fs::create_directories(project / "Img");
    const std::string output = (dir / "farm.out").string();
    // Started in the background, since the test must signal the farm while its jobs are running.
    const pid_t farm = StartProgram(
        {kProgram, "farm", project.string(), "--engine", engine, "--jobs", "2", "--plugins", plugins.string()}, output);
    ASSERT_GT(farm, 0);
    // Some movies are done, others are being written.
    for (int wait = 0; wait < 12000 && std::distance(fs::directory_iterator(project / "Img"), {}) < 4; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Sent to the farm's process alone, so stopping the jobs is the farm's task.
    kill(farm, SIGINT);
    // 128 plus SIGINT's 2, the status a shell reports for an interrupted command.
    EXPECT_EQ(ExitStatus(farm), 130) << ReadWholeFile(output);
    EXPECT_NE(ReadWholeFile(output).find("interrupted"), std::string::npos);
    // By the time the farm has ended, no job of it may still run; a survivor could go on writing
    // into the project.
    EXPECT_TRUE(ProcessesNaming(project.string()).empty());
    const int first = CompleteMovies(project);
    EXPECT_GE(first, 4);
    // If all the movies were there, the interruption would have come too late and the rerun would
    // have nothing to prove.
    EXPECT_LT(first, static_cast<int>(ids.size()));

    std::map<std::string, fs::file_time_type> done;
    for (const fs::directory_entry& entry : fs::directory_iterator(project / "Img"))
      done[entry.path().stem().string()] = fs::last_write_time(entry.path());
    std::string out;
    ASSERT_EQ(Skelvane({"farm", project.string(), "--engine", engine, "--jobs", "2"}, &out), 0) << out;
    EXPECT_EQ(CompleteMovies(project), static_cast<int>(ids.size()));
    // Movies finished before the interruption keep their time, so the rerun did not touch them.
    for (const auto& [id, time] : done) EXPECT_EQ(fs::last_write_time(project / "Img" / (id + ".flc")), time) << id;
    EXPECT_EQ(out.find("starts afresh"), std::string::npos) << out;
    // Every movie was rendered once: the rerun rendered only the rest. At most the jobs stopped at the
    // interruption may have had their movie in place already, and find it ready.
    // A job stopped just after putting its movie in place has not logged it as rendered.
    int foundReady = 0, stoppedInPlace = 0;
    for (const std::string& id : ids) {
      const std::string log = ReadWholeFile((project / "Tmp" / "farm" / "logs" / (id + ".log")).string());
      size_t renderings = 0;
      // Counts the occurrences by searching on from one character past the last find: a log with
      // two such lines gives 2, which means that a movie was rendered twice.
      for (size_t at = log.find(": rendered ("); at != std::string::npos; at = log.find(": rendered (", at + 1))
        ++renderings;
      // No rendering is logged, yet the movie was there before the rerun: the job was stopped
      // between placing its file and logging it. In every other case exactly one rendering is
      // required.
      if (renderings == 0 && done.count(id))
        ++stoppedInPlace;
      else
        EXPECT_EQ(renderings, 1u) << id << "\n" << log;
      foundReady += log.find(": ready (") != std::string::npos;
    }
    // Both counts come from jobs running at the interruption, and --jobs 2 allows no more than two
    // of those.
    EXPECT_LE(foundReady + stoppedInPlace, 2);
  }
}

TEST_F(Farm, PrintShowsTheJobsOfTheMissingMoviesOnly) {
  const fs::path project = dir / "p";
  ASSERT_EQ(Produce(project, {"--until", "pathlist"}), 0);
  // One movie is rendered beforehand, so the printed jobs must be one fewer than the movies.
  ASSERT_EQ(Skelvane({"render-movie", project.string(), "001r002"}), 0);
  std::string out;
  ASSERT_EQ(Skelvane({"farm", project.string(), "--engine", "local", "--print"}, &out), 0);
  // The local engine prints one job to a line, so the line breaks count the jobs.
  const size_t lines = static_cast<size_t>(std::count(out.begin(), out.end(), '\n'));
  EXPECT_EQ(lines, Ids(project).size() - 1);
  EXPECT_EQ(out.find("001r002"), std::string::npos);
  EXPECT_NE(out.find(" render-movie " + project.string() + " 002r001 --plugins "), std::string::npos) << out;
  EXPECT_TRUE(fs::is_empty(project / "Img") == false);
  ASSERT_EQ(Skelvane({"farm", project.string(), "--engine", "parallel", "--print", "--jobs", "5"}, &out), 0);
  EXPECT_TRUE(out.starts_with("parallel --will-cite --jobs 5 --joblog ")) << out;
  // GNU parallel runs all the jobs itself, so a single command is printed however many movies are
  // missing.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
  ASSERT_EQ(Skelvane({"farm", project.string(), "--engine", "slurm", "--print", "--jobs", "4", "--partition", "render",
                      "--time", "0:05:00"},
                     &out),
            0);
  // The example's 36 movies less the ready one give the array 1-35, and %4 is Slurm's limit of
  // tasks at a time, taken from --jobs. In the log's name Slurm puts the array's number for %A and
  // the task's for %a.
  for (const std::string& line : std::vector<std::string>{
           "#!/bin/sh\n", "\n#SBATCH --array=1-35%4\n", "\n#SBATCH --requeue\n", "\n#SBATCH --partition=render\n",
           "\n#SBATCH --time=0:05:00\n",
           "\n#SBATCH --output=" + (project / "Tmp" / "farm" / "logs").string() + "/slurm-%A_%a.log\n",
           " render-movie " + project.string() + " \"$movie\" --plugins "})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  EXPECT_FALSE(fs::exists(project / "Tmp" / "farm" / "slurm")) << "--print submits nothing";

  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each row is refused before a job starts: no engine, an unknown one, a job count of 0, a Slurm
  // option for another engine, and a project without a path list.
  for (const Case& c : std::vector<Case>{
           {{"farm", project.string()}, "farm needs --engine"},
           {{"farm", project.string(), "--engine", "grid"}, "--engine takes local, parallel or slurm"},
           {{"farm", project.string(), "--engine", "local", "--jobs", "0"}, "--jobs takes a whole number from 1"},
           {{"farm", project.string(), "--engine", "local", "--partition", "x"}, "are for --engine slurm"},
           {{"farm", (dir / "none").string(), "--engine", "local"}, "no path list"},
       }) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args{kProgram};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--plugins", plugins.string()});
    const std::string output = (dir / "farm.out").string();
    // Usage messages go to standard error, so the program's output is taken from a file here. All
    // these refusals end with status 2, even the missing path list, for which render-movie returns
    // 1.
    EXPECT_EQ(ExitStatus(StartProgram(args, output)), 2);
    EXPECT_NE(ReadWholeFile(output).find(c.message), std::string::npos) << ReadWholeFile(output);
  }
}

TEST(RenderRecord, ReadsWhatItWritesAndRefusesWhatItDoesNotKnow) {
  std::string why;
  host::RenderLook shaded;
  shaded.kind = host::LookKind::Shaded;
  shaded.samples = 8;
  // The look is filled by the same word parsers whose text form is compared below, here with a sky
  // of six numbers and a fog of two.
  ASSERT_TRUE(host::ParseSkyWord("1,2,3,250,251,252", &shaded));
  ASSERT_TRUE(host::ParseFogWord("12.5,300", &shaded));
  // Between them the three records vary the movie type, the hidden rails, the look and the
  // quality, where -1 and 40 must both come back as they were.
  for (const host::app::RenderRecord& record :
       {host::app::RenderRecord{"flc", false, -1, {}}, host::app::RenderRecord{"avi", true, -1, shaded},
        host::app::RenderRecord{"webm", false, 40, {}}}) {
    // FormatRenderRecord needs no namespace because the compiler finds it through that of its
    // argument.
    std::optional<host::app::RenderRecord> read = host::app::ParseRenderRecord(FormatRenderRecord(record), &why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(read->movieType, record.movieType);
    EXPECT_EQ(read->hideRails, record.hideRails);
    // Looks are compared by their words, so a difference shows as readable text.
    EXPECT_EQ(host::FormatLookWords(read->look), host::FormatLookWords(record.look));
    EXPECT_EQ(read->movieQuality, record.movieQuality);
  }
  // Pins the text itself, which a round trip alone would not: kind, samples, sky and fog, parted
  // by blanks.
  EXPECT_EQ(host::FormatLookWords(shaded), "shaded 8 1,2,3,250,251,252 12.5,300");
  // A record written before looks were recorded is of the flat look.
  std::optional<host::app::RenderRecord> older =
      host::app::ParseRenderRecord("skelvane render record 1\nmovie flc\nhide-rails no\n", &why);
  ASSERT_TRUE(older) << why;
  EXPECT_EQ(older->look.kind, host::LookKind::Flat);
  for (const auto& [text, reason] : std::vector<std::pair<std::string, std::string>>{
           {"", "it is no render record"},
           {"skelvane render record 2\nmovie flc\nhide-rails no\n", "it is no render record"},
           {"skelvane render record 1\nmovie flc\n", "it lacks the hide-rails line"},
           {"skelvane render record 1\nhide-rails maybe\nmovie flc\n", "line 2: not understood"},
           {"skelvane render record 1\nmovie \nhide-rails no\n",
            "line 2: the movie type is flc, fli, avi, mp4 or webm"},
           {"skelvane render record 1\nmovie mp4\nhide-rails no\ncrf 64\n",
            "line 4: the quality is a number from 0 to 63"},
           {"skelvane render record 1\nmovie flc\nhide-rails no\nlook shaded 4 auto\n", "line 4: the look is"},
           {"skelvane render record 1\nmovie flc\nhide-rails no\nlook shaded 3 auto off\n", "line 4: the look is"},
           {"skelvane render record 1\nmovie flc\nhide-rails no\nlook flat 1 1,2,3 off\n", "line 4: the look is"},
           {"skelvane render record 1\nmovie flc\nhide-rails no\nlook flat 1 off 5,5\n", "line 4: the look is"},
       }) {
    EXPECT_FALSE(host::app::ParseRenderRecord(text, &why)) << text;
    // Only the beginning is compared, because a reason may go on, for example with the word that
    // was refused. why is shared by all the rows, so each refusal has to set it anew.
    EXPECT_TRUE(why.starts_with(reason)) << why;
  }
}

}  // namespace
