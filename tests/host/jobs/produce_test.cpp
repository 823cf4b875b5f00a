#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "host/jobs/path_list.h"
#include "host/jobs/produce_command.h"
#include "tests/support/movie_reader.h"
#include "tests/support/plugin_module.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using host::app::RunProduce;

const fs::path kExample = fs::path(SKELVANE_SOURCE_DIR) / "examples" / "production";

constexpr char kTextHeader[] = "GATE_X 1 0\nGATE_Y 1 0\nGATE_Z 1 0\n";
constexpr char kTwoGates[] =
    "GATE Gate01 0 0 0 0 0 0 100 1 1 0 10 255 255 0\n"
    "GATE Gate02 100 0 0 0 0 0 100 1 1 0 10 255 255 0\n";
constexpr char kRail[] =
    "RAIL Rail001to002 Gate01 1 0 1 Gate02 0 0 1 * * * * * * 1 6 2 2 10 0 1 1 0 0.1 0.9 0.5 30 0 0 255\n";

class Produce : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::CopyPluginModule(dir / "plugins"); }

  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    args.insert(args.begin(), "produce");
    args.insert(args.end(), {"--plugins", (dir / "plugins").string()});
    return RunProduce(args, out, err);
  }
  // The example at a small size, so that it renders quickly.
  int RunExample(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{(kExample / "network.txt").string(),
                                  "--project",
                                  project.string(),
                                  "--world",
                                  (kExample / "city.obj").string(),
                                  "--set",
                                  "bitmapWidth=80",
                                  "--set",
                                  "bitmapHeight=60",
                                  "--hide-rails"};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
  }
  std::string Network(const std::string& name, const std::string& records) {
    std::string path = (dir / name).string();
    std::ofstream(path) << kTextHeader << records;
    return path;
  }
  std::vector<host::PathMovie> PathMovies() const { return PathMoviesOf(project); }
  std::vector<host::PathMovie> PathMoviesOf(const fs::path& folder) const {
    return host::ReadPathList(ReadWholeFile((folder / "PathList.TXT").string())).movies;
  }
  // The last line of what the run printed on standard output.
  std::string LastLines(int count) const {
    std::string text = out.str();
    size_t at = text.size();
    for (int i = 0; i <= count && at != std::string::npos && at > 0; ++i) at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at + 1);
  }

  TempDir temp_;
  fs::path dir = temp_.path();
  fs::path project = dir / "production";
  std::ostringstream out, err;
};

TEST_F(Produce, TheExampleBecomesAPathListCameraPathFilesAndAMoviePerRoute) {
  ASSERT_EQ(RunExample(), host::kExitDone) << out.str() << err.str();
  const std::vector<host::PathMovie> movies = PathMovies();
  ASSERT_EQ(movies.size(), 36u);  // a camera each way on 14 Rails, eight turns at the Vista Point
  const bool haveProbe = testing_support::HaveProgram("ffprobe");
  int turning = 0;
  for (const host::PathMovie& movie : movies) {
    SCOPED_TRACE(movie.id);
    EXPECT_TRUE(movie.problems.empty());
    EXPECT_TRUE(fs::is_regular_file(project / "Cam" / (movie.id + ".Cam")));
    EXPECT_TRUE(fs::is_regular_file(project / "C18" / (movie.id + ".C18")));
    const std::string file = (project / "Img" / (movie.id + ".flc")).string();
    testing_support::FlicMovie flic;
    std::string error;
    ASSERT_TRUE(testing_support::ReadFlic(file, &flic, &error)) << error;
    EXPECT_EQ(flic.header.frames, static_cast<unsigned>(movie.frames + 1));
    EXPECT_EQ(flic.header.width, 80u);
    if (haveProbe) {
      EXPECT_EQ(testing_support::ProbedFrames(file), movie.frames + 2);  // the ring frame too
    }
    // The camera moves: the first and the last picture differ.
    ASSERT_GE(flic.frames.size(), 2u);
    EXPECT_NE(flic.frames.front().colours, flic.frames[flic.frames.size() - 2].colours);
    turning += movie.id[3] == 'v';
  }
  EXPECT_EQ(turning, 8);
  int frames = 0;
  for (const host::PathMovie& movie : movies) frames += movie.frames + 1;
  EXPECT_NE(err.str().find("produce: size: 36 movies, " + std::to_string(frames) + " frames, up to "),
            std::string::npos)
      << err.str();
  EXPECT_NE(out.str().find("movies: " + (project / "Img").string() + ": 36 of 36 ready (36 rendered, 0 skipped)"),
            std::string::npos);
  // Progress on standard error: a line per stage and per movie.
  for (const char* line :
       {"produce: settings: ", "produce: network: ", "produce: cameras: ", "produce: check: ",
        "produce: path list: 36 movies", "produce: world: 9 meshes", "produce: movies: 36 rendered", "[36/36] "})
    EXPECT_NE(err.str().find(line), std::string::npos) << line;
  EXPECT_EQ(out.str().find("produce:"), std::string::npos);

  // Run again: every movie is there and nothing is rendered.
  std::map<std::string, fs::file_time_type> written;
  for (const host::PathMovie& movie : movies)
    written[movie.id] = fs::last_write_time(project / "Img" / (movie.id + ".flc"));
  ASSERT_EQ(RunExample({"--skip-existing", "--quiet"}), host::kExitDone) << out.str();
  EXPECT_NE(out.str().find("36 of 36 ready (0 rendered, 36 skipped)"), std::string::npos);
  EXPECT_EQ(err.str(), "");
  for (const host::PathMovie& movie : movies)
    EXPECT_EQ(fs::last_write_time(project / "Img" / (movie.id + ".flc")), written[movie.id]) << movie.id;
}

TEST_F(Produce, StopsAfterTheStageAskedFor) {
  const std::string network = Network("one.txt", std::string(kTwoGates) + kRail + "END\n");
  ASSERT_EQ(Run({network, "--project", project.string(), "--until", "cameras"}), 0) << out.str();
  EXPECT_FALSE(fs::exists(project / "PathList.TXT"));
  ASSERT_EQ(Run({network, "--project", project.string(), "--until", "pathlist", "--movie", "avi", "--look", "shaded",
                 "--samples", "8", "--fog", "10,500"}),
            0)
      << out.str();
  EXPECT_EQ(PathMovies().size(), 2u);
  EXPECT_TRUE(fs::is_empty(project / "Img"));
  // The movies rendered elsewhere from the prepared production take the same look.
  EXPECT_NE(ReadWholeFile((project / "Max" / "Production.txt").string()).find("\nlook shaded 8 auto 10,500\n"),
            std::string::npos);
  ASSERT_EQ(Run({network, "--project", project.string(), "--movie", "avi", "--set", "bitmapWidth=40", "--set",
                 "bitmapHeight=30"}),
            0)
      << out.str();
  testing_support::AviMovie avi;
  std::string error;
  ASSERT_TRUE(testing_support::ReadAvi((project / "Img" / "001r002.avi").string(), &avi, &error)) << error;
  EXPECT_EQ(avi.width, 40);
  EXPECT_EQ(static_cast<int>(avi.frames.size()), PathMovies()[0].frames + 1);
}

// The settings file is outside input: a stored gravitation that is no number must not reach the cameras.
TEST_F(Produce, ASettingsFileValueThatIsNoNumberGivesWayToItsDefault) {
  const std::string network = Network("one.txt", std::string(kTwoGates) + kRail + "END\n");
  ASSERT_EQ(Run({network, "--project", project.string(), "--until", "pathlist"}), 0) << out.str();
  const std::string earlier = ReadWholeFile((project / "PathList.TXT").string());
  const fs::path file = dir / "plugins" / "Skelvane.SVS";
  std::string bytes = ReadWholeFile(file.string());
  const std::string gravitationTag("\x09\x65\x4e\x12", 4);
  const size_t at = bytes.find(gravitationTag);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at + 4, 4, std::string("\x00\x00\xc0\x7f", 4));  // a quiet NaN
  std::ofstream(file, std::ios::binary) << bytes;

  ASSERT_EQ(Run({network, "--project", project.string(), "--until", "pathlist"}), 0) << out.str();
  EXPECT_EQ(ReadWholeFile((project / "PathList.TXT").string()), earlier);
}

// A settings file of another user that this one may only read, in a folder this one may write: the
// run's save leaves it alone (the folder would let a new file take its place).
TEST_F(Produce, ASettingsFileThisUserMayNotWriteIsLeftAsItWas) {
  if (geteuid() != 0) GTEST_SKIP() << "making a file of another user needs root";
  const std::string network = Network("one.txt", std::string(kTwoGates) + kRail + "END\n");
  const fs::path file = dir / "plugins" / "Skelvane.SVS";
  std::ofstream(file) << "root's own";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::replace);
  for (const fs::path& open : {dir, dir / "plugins"}) fs::permissions(open, fs::perms::all, fs::perm_options::replace);

  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    const uid_t nobody = 65534;
    if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(99);
    _exit(Run({network, "--project", project.string(), "--until", "cameras", "--quiet"}));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadWholeFile(file.string()), "root's own");
  struct stat kept {};
  ASSERT_EQ(stat(file.c_str(), &kept), 0);
  EXPECT_EQ(kept.st_uid, 0u);
  EXPECT_FALSE(fs::exists(dir / "plugins" / "Skelvane.SVS.tmp"));
}

// The list can be found unreplaceable before anything is written: no Cam file, no temporary file.
TEST_F(Produce, APathListThatCannotBeReplacedIsFoundBeforeAnythingIsWritten) {
  const std::string network = Network("one.txt", std::string(kTwoGates) + kRail + "END\n");
  fs::create_directories(project / "PathList.TXT");
  EXPECT_EQ(Run({network, "--project", project.string(), "--until", "pathlist"}), 1) << out.str();
  EXPECT_EQ(LastLines(3),
            "[error] Can't open file for output\n  File name: " + (project / "PathList.TXT").string() + "\n  -> ok\n");
  EXPECT_TRUE(fs::is_empty(project / "Cam"));
  EXPECT_TRUE(fs::is_empty(project / "PathList.TXT"));
  EXPECT_FALSE(fs::exists(project / "PathList.TXT.tmp"));
}

// A project folder of that many characters, made of long names.
fs::path FolderOfLength(const fs::path& base, size_t length) {
  std::string path = base.string();
  while (path.size() < length) path += "/" + std::string(std::min<size_t>(200, length - path.size() - 1), 'p');
  return path;
}

// The path buffer holds 1023 characters: up to that the list and its temporary file are written, beyond it
// the message names the whole path.
TEST_F(Produce, APathListFitsWhereverItsNameFitsAndTheMessageNamesTheWholePath) {
  const std::string network = Network("one.txt", std::string(kTwoGates) + kRail + "END\n");
  const fs::path fits = FolderOfLength(dir, 1023 - 16);  // "/Cam/001r002.Cam" is the longest name written
  ASSERT_EQ(Run({network, "--project", fits.string(), "--until", "pathlist"}), 0) << out.str();
  EXPECT_EQ(PathMoviesOf(fits).size(), 2u);
  EXPECT_FALSE(fs::exists(fits / "PathList.TXT.tmp"));

  const fs::path beyond = FolderOfLength(dir / "q", 1011);
  EXPECT_EQ(Run({network, "--project", beyond.string(), "--until", "pathlist"}), 1) << out.str();
  EXPECT_EQ(LastLines(3),
            "[error] Can't open file for output\n  File name: " + (beyond / "PathList.TXT").string() + "\n  -> ok\n");
  EXPECT_TRUE(fs::is_empty(beyond / "Cam"));
}

// A camera path file that blocks its writer (a pipe nobody reads) holds the run while the list is written.
TEST_F(Produce, AnInterruptedPathListLeavesNoTemporaryFile) {
  const std::string network = Network("one.txt", std::string(kTwoGates) + kRail + "END\n");
  fs::create_directories(project / "Cam");
  ASSERT_EQ(mkfifo((project / "Cam" / "001r002.Cam").c_str(), 0600), 0);
  const std::string program = (fs::path(SKELVANE_BINARY_DIR) / "skelvane").string();
  const pid_t run = testing_support::StartProgram({program, "produce", network, "--project", project.string(),
                                                   "--until", "pathlist", "--plugins", (dir / "plugins").string()},
                                                  (dir / "run.out").string());
  ASSERT_GT(run, 0);
  for (int i = 0; i < 3000 && !fs::exists(project / "PathList.TXT.tmp"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fs::exists(project / "PathList.TXT.tmp"));
  kill(run, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(run, &status, 0), run);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 143);
  EXPECT_FALSE(fs::exists(project / "PathList.TXT.tmp"));
  EXPECT_FALSE(fs::exists(project / "PathList.TXT"));
  EXPECT_NE(ReadWholeFile((dir / "run.out").string()).find("PathList.TXT.tmp is removed"), std::string::npos);
}

// A movie cut short by a full disk, or one of another production with another frame count, is no movie
// to keep: --skip-existing renders it again and keeps only what is whole and of its line's length.
TEST_F(Produce, SkipExistingKeepsOnlyWholeMoviesOfTheirLinesLength) {
  const std::string network = Network("one.txt", std::string(kTwoGates) + kRail + "END\n");
  for (const char* type : {"flc", "avi"}) {
    SCOPED_TRACE(type);
    const std::vector<std::string> args = {
        network, "--project",      project.string(), "--movie",         type,
        "--set", "bitmapWidth=40", "--set",          "bitmapHeight=30", "--skip-existing"};
    ASSERT_EQ(Run(args), 0) << out.str();
    const fs::path cut = project / "Img" / (std::string("001r002.") + type);
    const fs::path other = project / "Img" / (std::string("002r001.") + type);
    ASSERT_TRUE(fs::exists(cut) && fs::exists(other));
    fs::resize_file(cut, fs::file_size(cut) / 2);
    // Another frame count in a header that still tells the file's size.
    std::string bytes = ReadWholeFile(other.string());
    bytes[std::string(type) == "flc" ? 6 : 48] ^= 1;
    std::ofstream(other, std::ios::binary) << bytes;
    ASSERT_EQ(Run(args), 0) << out.str();
    EXPECT_NE(out.str().find("2 of 2 ready (2 rendered, 0 skipped)"), std::string::npos) << out.str();
    ASSERT_EQ(Run(args), 0) << out.str();
    EXPECT_NE(out.str().find("2 of 2 ready (0 rendered, 2 skipped)"), std::string::npos) << out.str();
  }
}

// Gate02 has four departing Rails straight ahead of the one arriving from Gate01.
TEST_F(Produce, AFailedPathListOverAnEarlierOneEndsWithTheSystemsMessage) {
  const std::string one = Network("one.txt", std::string(kTwoGates) + kRail + "END\n");
  ASSERT_EQ(Run({one, "--project", project.string(), "--until", "pathlist"}), 0) << out.str();
  const std::string earlier = ReadWholeFile((project / "PathList.TXT").string());

  std::string records = std::string(kTwoGates) + kRail;
  for (int gate = 3; gate <= 6; ++gate) {
    records +=
        "GATE Gate0" + std::to_string(gate) + " " + std::to_string(100 * gate) + " 0 0 0 0 0 100 1 1 0 10 255 255 0\n";
    records += "RAIL Rail002to00" + std::to_string(gate) + " Gate02 1 0 1 Gate0" + std::to_string(gate) +
               " 0 0 1 * * * * * * 1 6 2 2 10 0 1 1 0 0.1 0.9 0.5 30 0 0 255\n";
  }
  const std::string four = Network("four.txt", records + "END\n");
  EXPECT_EQ(Run({four, "--project", project.string(), "--until", "pathlist"}), 1) << out.str();
  EXPECT_EQ(LastLines(3), "[error] Camera has more than 3 exits\n  Camera name: <CamR001to002>\n  -> ok\n")
      << out.str();
  EXPECT_EQ(ReadWholeFile((project / "PathList.TXT").string()), earlier);
}

// Before its path list the production says what it will take, and a production of more frames than
// --max-frames allows stops there, with nothing written.
TEST_F(Produce, AProductionOfMoreFramesThanAllowedStopsBeforeItsPathList) {
  const std::string network = Network("one.txt", std::string(kTwoGates) + kRail + "END\n");
  ASSERT_EQ(Run({network, "--project", project.string(), "--until", "pathlist"}), 0) << out.str();
  int frames = 0;
  for (const host::PathMovie& movie : PathMovies()) frames += movie.frames + 1;
  const std::string size = "produce: size: 2 movies, " + std::to_string(frames) + " frames, up to ";
  EXPECT_NE(err.str().find(size), std::string::npos) << err.str();
  fs::remove(project / "PathList.TXT");
  for (const int allowed : {frames - 1, 1}) {
    ASSERT_EQ(Run({network, "--project", project.string(), "--max-frames", std::to_string(allowed)}), 1);
    EXPECT_EQ(LastLines(1), "skelvane: the production makes " + std::to_string(frames) +
                                " frames in 2 movies (up to 7 MB), more than the " + std::to_string(allowed) +
                                " that --max-frames allows\n");
    EXPECT_FALSE(fs::exists(project / "PathList.TXT"));
  }
  EXPECT_EQ(Run({network, "--project", project.string(), "--max-frames", "0"}), 2);
}

#if !defined(__SANITIZE_ADDRESS__)
// Memory that runs out while the cameras are made (a Rail of millions of frames under a small address
// space) is the system's error box and status 1, never an abort.
TEST_F(Produce, MemoryThatRunsOutIsAnErrorBoxAndStatusOne) {
  const std::string network = Network("long.txt",
                                      "GATE Gate01 0 0 0 0 0 0 100 1 1 0 10 255 255 0\n"
                                      "GATE Gate02 3000000 0 0 0 0 0 100 1 1 0 10 255 255 0\n" +
                                          std::string(kRail) + "END\n");
  const std::string program = (fs::path(SKELVANE_BINARY_DIR) / "skelvane").string();
  std::string output;
  const int status = testing_support::RunProgram(
      {"/bin/sh", "-c", "ulimit -v 300000; exec \"$0\" \"$@\" 2>&1", program, "produce", network, "--project",
       project.string(), "--plugins", (dir / "plugins").string(), "--range-end", "10000000", "--quiet"},
      &output);
  EXPECT_EQ(status, 1) << output;
  EXPECT_NE(output.find("[error] Not Enough Memory\n  There is not enough memory to go on"), std::string::npos)
      << output;
  EXPECT_EQ(output.find("terminate"), std::string::npos) << output;
}
#endif

// A plug-in folder where the settings cannot be written: the run goes on with them and says so.
TEST_F(Produce, SettingsThePluginCannotSaveAreSaidOnStandardError) {
  const std::string network = Network("one.txt", std::string(kTwoGates) + kRail + "END\n");
  const std::vector<std::string> args = {network, "--project", project.string(), "--until", "cameras"};
  ASSERT_EQ(Run(args), 0) << out.str();
  EXPECT_EQ(err.str().find("could not save its settings"), std::string::npos) << err.str();
  // A folder in the settings file's place stops the plug-in's write even for root, who may write anywhere.
  fs::remove(dir / "plugins" / "Skelvane.SVS");
  fs::create_directory(dir / "plugins" / "Skelvane.SVS");
  ASSERT_EQ(Run(args), 0) << out.str();
  EXPECT_NE(err.str().find("skelvane: the plug-in could not save its settings as " +
                           (dir / "plugins" / "Skelvane.SVS").string() + " (is its folder writable?)"),
            std::string::npos)
      << err.str();
}

TEST_F(Produce, EachFailureEndsWithItsMessageAndStatus) {
  struct Case {
    const char* what;
    std::string network;
    std::vector<std::string> options;
    int status;
    std::string lastWords;  // on standard output, or on standard error for status 2
  };
  const std::vector<Case> cases = {
      {"a broken text file", Network("broken.txt", "GATE Gate01 0 0\n"), {}, 1, "EOF:   Not reached"},
      {"a speed beyond the float range",
       Network("huge.txt", "GATE Gate01 0 0 0 0 0 0 1e39 1 1 0 10 255 255 0\n" + std::string(kTwoGates) + kRail),
       {},
       1,
       "EOF:   Not reached"},
      {"a Rail too fast to be filmed",
       Network("fast.txt",
               "GATE Gate01 0 0 0 0 0 0 1e9 1 1 0 10 255 255 0\n"
               "GATE Gate02 1 0 0 0 0 0 1e9 1 1 0 10 255 255 0\n" +
                   std::string(kRail) + "END\n"),
       {},
       1,
       "try to create Camera(s) again"},
      {"no Rails", Network("gates.txt", std::string(kTwoGates) + "END\n"), {}, 1, "Select some first"},
      {"a setting out of its range",
       Network("ok.txt", std::string(kTwoGates) + kRail + "END\n"),
       {"--set", "bitmapWidth=0"},
       1,
       "Camera / Bitmap group of parameters"},
      {"a height above the Rail beyond the float range",
       (dir / "ok.txt").string(),
       {"--set", "heightAboveRailAxis=1e39", "--until", "pathlist"},
       1,
       "Trajectory / Animation group of parameters"},
      {"a frame size beyond the camera file's 16 bits",
       (dir / "ok.txt").string(),
       {"--set", "bitmapWidth=40000", "--set", "bitmapHeight=70000"},
       1,
       "Camera / Bitmap group of parameters"},
      {"an animation range too short for the Rail",
       (dir / "ok.txt").string(),
       {"--range-end", "10"},
       1,
       "try to create Camera(s) again"},
      {"an unknown setting",
       (dir / "ok.txt").string(),
       {"--set", "colour=3"},
       2,
       "skelvane: --set colour: \"colour\" is not a field of the settings dialog"},
      {"a missing network",
       (dir / "none.txt").string(),
       {},
       2,
       "skelvane: cannot read the network \"" + (dir / "none.txt").string() + "\": no such file"},
      {"an unknown option", (dir / "ok.txt").string(), {"--fast"}, 2, "skelvane: unknown option \"--fast\""},
      {"an unknown look",
       (dir / "ok.txt").string(),
       {"--look", "glossy"},
       2,
       "skelvane: --look takes flat or shaded, not \"glossy\""},
      {"samples of no pattern",
       (dir / "ok.txt").string(),
       {"--samples", "3"},
       2,
       "skelvane: --samples takes 1, 4, 8 or auto, not \"3\""},
      {"a sky of one colour", (dir / "ok.txt").string(), {"--sky", "1,2,3"}, 2, "skelvane: --sky takes off, auto"},
      {"a fog without its end", (dir / "ok.txt").string(), {"--fog", "5"}, 2, "skelvane: --fog takes off or"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args{c.network, "--project", project.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(Run(args), c.status) << out.str() << err.str();
    if (c.status == 2)
      EXPECT_EQ(err.str().rfind(c.lastWords, 0), 0u) << err.str();
    else
      EXPECT_NE(LastLines(3).find(c.lastWords), std::string::npos) << out.str();
  }
  // The value beyond the float range is named with its field, not read as infinity.
  EXPECT_EQ(Run({(dir / "huge.txt").string(), "--project", project.string()}), 1);
  EXPECT_NE(out.str().find("Parameter missing: Gate01 Speed"), std::string::npos) << out.str();
  // A project folder that cannot be made: its place is taken by a file.
  std::ofstream(dir / "taken") << "x";
  EXPECT_EQ(Run({(dir / "ok.txt").string(), "--project", (dir / "taken" / "p").string()}), 2);
  EXPECT_EQ(err.str(), "skelvane: cannot make the project folder \"" + (dir / "taken" / "p").string() + "\"\n");
}

}  // namespace
