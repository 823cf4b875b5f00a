// The batch rendering through the host's own renderer: path lists written by the plug-in rendered into
// movies that FFmpeg decodes, the scene reduced to one temporary camera, the refusals that end a run, and
// the summary every run ends with.
#include "plugin/production/movie_rendering.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "host/render/host_renderer.h"
#include "host/ui/dialog_actions.h"
#include "host/ui/system_sleep.h"
#include "plugin/production/movie_file_check.h"
#include "plugin/production/path_list.h"
#include "plugin/scene/scene_node_list.h"
#include "tests/plugin/production/movie_network.h"
#include "tests/support/run_command.h"

namespace skelvane {

namespace {

namespace fs = std::filesystem;

// Keys sit at frames 0, 1 and 3, and frames 0 to 3 are rendered, so a movie holds kFrames + 1 = 4
// pictures.
constexpr int kFrames = 3;

// The doubled backslashes are deliberate: the expected message carries a backslash followed by a
// letter, not a real tab or line break. Ready counts skipped movies as well as rendered ones, so
// three skipped and none rendered is Summary(0, 3, 3, 0).
std::string Summary(int rendered, int skipped, int ready, int errors) {
  return "Render Info|Movies rendered\\t\\t" + std::to_string(rendered) + "\\n\\rMovies skipped\\t\\t" +
         std::to_string(skipped) + "\\n\\rMovies ready   \\t\\t" + std::to_string(ready) +
         "\\n\\rError(s) count\\t\\t" + std::to_string(errors);
}

// Fixture for whole runs. A test picks the renderer's output with Output, builds scene and path
// list with Network, then calls Render and compares the last messages, the movies in Img and the
// render count. The message before the last one tells why a run ended, and the last is the
// summary.
class MovieRenderingTest : public testing_support::MovieNetworkTest {
 protected:
  // The base goes first because it sets the project folder that Output builds its path from. The
  // options are global and outlive a test, so they are reset here and again in TearDown.
  void SetUp() override {
    MovieNetworkTest::SetUp();
    theRenderOptions = RenderOptions();
    theSettings.bitmapWidth = 32;
    theSettings.bitmapHeight = 24;
    // The plug-in's worker presses Render; the person would only after this long.
    renderer.Options().waitForOtherThreads = std::chrono::seconds(30);
    // Zero keeps retries from slowing the tests; TearDown sets -1 again so that the limit does not
    // reach other fixtures.
    host::SetLongestSleep(std::chrono::milliseconds(0));
    Output("Img/render.flc");
  }
  void TearDown() override {
    host::SetLongestSleep(std::chrono::milliseconds(-1));
    theRenderOptions = RenderOptions();
    MovieNetworkTest::TearDown();
  }
  // The extension given here decides the movie type of the whole run. The setting survives the
  // host.Reset in Network, so tests may call this before building the scene.
  void Output(const std::string& relative) { host.GetRenderSettings().output.SetName(ProjectFile(relative).c_str()); }

  // A camera gliding along the x axis towards (or away from) a box at the origin, looking along heading.
  SceneNode* GlidingCamera(const char* name, float fromX, float toX, int degrees) {
    SceneNode* node = host.CreateObjectNode(new host::HostCameraObject());
    node->SetName(name);
    const int ticks = GetTicksPerFrame();
    host.SetAnimateMode(true);
    // The position is linear in the frame number: from -80 to -20 the keys lie at x = -80 at frame
    // 0, -60 at frame 1 and -20 at frame 3. The cast on the frame also keeps the division from
    // being an integer one, which would give 0 at frame 1.
    for (int frame : {0, 1, kFrames}) {
      const float x = fromX + (toX - fromX) * static_cast<float>(frame) / kFrames;
      node->SetNodeTM(frame * ticks, testing_support::CameraLooking(Point3(x, 0, 5), degrees));
    }
    host.SetAnimateMode(false);
    return node;
  }
  // Rails 1-2 (both ways), 2-3 and, with a fourth, 3-4, each with its cameras, a Vista Point without
  // cameras of its own (the list does not need it), and a box to look at; then the path list. A run
  // leaves only the temporary camera, so every run begins with a fresh scene, as the author's saved one.
  void Network(bool fourth = false) {
    // Resetting first lets a test call this again for each run; files in the project folder are
    // not touched, so movies from an earlier run are still there. The Gates must exist before the
    // Rails that name them.
    host.Reset();
    Gates({1, 2, 3, 4});
    AddBox("Box", 12.0f);
    Rail(1, 2, true, true, kFrames);
    // Heading 0 looks along +x and 180 along -x, so this camera, coming from negative x, and the
    // next one, coming from positive x, both face the box and move closer to it.
    GlidingCamera("CamR001to002", -80, -20, 0);
    GlidingCamera("CamR002to001", 80, 20, 180);
    Rail(2, 3, true, false, kFrames);
    GlidingCamera("CamR002to003", -60, -30, 0);
    if (fourth) {
      Rail(3, 4, true, false, kFrames);
      GlidingCamera("CamR003to004", -70, -40, 0);
    }
    // The list comes last because it is written from the finished Rails and cameras. ASSERT_TRUE
    // returns without a value, so this function has to stay void.
    ASSERT_TRUE(WritePathList()) << LastMessage();
  }
  SceneNode* AddBox(const char* name, float size) {
    SceneNode* node = host.CreateObjectNode(new host::BoxObject(size));
    node->SetName(name);
    return node;
  }
  // The run takes its options from the dialog, so the current skip option is set in the box 1127
  // first; a test just changes theRenderOptions before calling. No button press is queued, and the
  // dialog then counts as accepted.
  bool Render() {
    person.QueueDialogAction(kDialogImageRendering, host::CheckAction(1127, theRenderOptions.skipExistingMovies));
    return RenderMovies();
  }
  std::string Movie(const std::string& name) const { return ProjectFile("Img/" + name); }

  // Counts renders over the whole test, not per run, so tests with several runs compare totals or
  // differences.
  host::HostRenderer renderer{host};
};

// Width, height and frames as FFmpeg decodes them.
std::string Probe(const std::string& path) {
  std::string out;
  // -count_frames makes ffprobe decode the stream and count, instead of trusting the header, and
  // p=0 drops the section name. A four-frame movie gives "32,24,4" and a line end. The exit code
  // is ignored, since a failure shows as text that does not match.
  testing_support::RunProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                               "stream=width,height,nb_read_frames", "-of", "csv=p=0", path},
                              &out);
  return out;
}

// A file nobody may delete, even the superuser: the immutable flag where the file system has one.
bool MakeImmutable(const std::string& path, bool on) {
  const int fd = open(path.c_str(), O_RDONLY);
  // False means the file could not be marked, for example for lack of rights or of support in the
  // file system; tests skip themselves then.
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    // The flags are read first and one bit is changed, so that the file's other attributes stay as
    // they were.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}

TEST_F(MovieRenderingTest, EveryListedMovieIsRenderedIntoImgAndDecodes) {
  if (!testing_support::HaveProgram("ffprobe")) GTEST_SKIP() << "no ffprobe";
  struct Case {
    const char* extension;
    int decodedFrames;  // a FLIC file ends with its ring frame
  };
  // Each round uses another extension, so no movie from an earlier round exists under the same
  // name and nothing is skipped. FLIC files decode to 3 + 2 = 5 frames, the others to 3 + 1 = 4.
  for (const Case& c : {Case{".flc", kFrames + 2}, Case{".fli", kFrames + 2}, Case{".avi", kFrames + 1},
                        Case{".mp4", kFrames + 1}, Case{".webm", kFrames + 1}}) {
    SCOPED_TRACE(c.extension);
    Output(std::string("Img/render") + c.extension);
    Network();
    EXPECT_TRUE(Render());
    EXPECT_EQ(LastMessage(), Summary(3, 0, 3, 0));
    for (const char* id : {"001r002", "002r001", "002r003"}) {
      const std::string movie = Movie(id + std::string(c.extension));
      ASSERT_TRUE(fs::is_regular_file(movie)) << movie;
      EXPECT_EQ(Probe(movie), "32,24," + std::to_string(c.decodedFrames) + "\n") << movie;
    }
    // The renderer writes one fixed output file, which must have been moved to the movie's own
    // name after each render.
    EXPECT_FALSE(fs::exists(ProjectFile(std::string("Img/render") + c.extension)));
  }
  // Five types with three movies each make 15 renders, but a batch spans a whole run, so there are
  // just five.
  EXPECT_EQ(renderer.RenderCount(), 15);
  EXPECT_EQ(host.RenderBatchesBegun(), 5);
  EXPECT_EQ(host.RenderBatchesEnded(), 5);

  // The camera glides towards the box: the first and the last picture differ.
  std::string raw;
  ASSERT_EQ(
      testing_support::RunProgram(
          {"ffmpeg", "-v", "error", "-i", Movie("001r002.avi"), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}, &raw),
      0);
  // One rgb24 picture is 32 * 24 * 3 = 2304 bytes, and four of them make 9216. The last picture
  // starts at 3 * 2304 = 6912.
  const size_t picture = 32 * 24 * 3;
  ASSERT_EQ(raw.size(), picture * (kFrames + 1));
  EXPECT_NE(raw.substr(0, picture), raw.substr(kFrames * picture, picture));

  // One production camera is left, under the temporary name, keyed for the last movie.
  EXPECT_NE(host.GetNodeByName(kTemporaryCameraName), nullptr);
  for (const char* name : {"CamR001to002", "CamR002to001", "CamR002to003"})
    EXPECT_EQ(host.GetNodeByName(name), nullptr) << name;
  EXPECT_NE(host.GetNodeByName("Rail001to002"), nullptr) << "Rails stay unless asked";
}

TEST_F(MovieRenderingTest, ExistingMoviesAreSkippedAndCountedReadyWhenAsked) {
  Network();
  ASSERT_TRUE(Render());
  const int renders = renderer.RenderCount();
  // A stale output file could be taken for the result of a new render, so a run has to remove it
  // even when every movie is skipped.
  WriteWholeFile(ProjectFile("Img/render.flc"), "left over");
  const auto before = fs::last_write_time(Movie("001r002.flc"));

  // The first run reduced the scene to one renamed camera, so it is built anew; the three movies
  // stay on disk and are what the second run finds.
  Network();
  EXPECT_TRUE(Render());
  EXPECT_EQ(LastMessage(), Summary(0, 3, 3, 0));
  EXPECT_EQ(renderer.RenderCount(), renders);
  EXPECT_FALSE(fs::exists(ProjectFile("Img/render.flc"))) << "the renderer's output is deleted first";
  EXPECT_EQ(fs::last_write_time(Movie("001r002.flc")), before);

  // Without skipping, they are rendered again.
  theRenderOptions.skipExistingMovies = false;
  Network();
  EXPECT_TRUE(Render());
  EXPECT_EQ(LastMessage(), Summary(3, 0, 3, 0));
  EXPECT_EQ(renderer.RenderCount(), renders + 3);

  // The scene of a run is left with the temporary camera only, and a second run finds no camera.
  EXPECT_FALSE(Render());
  const std::vector<std::string> shown = Messages();
  EXPECT_EQ(shown[shown.size() - 2], "Error|Camera count mismatch");
  // This failure is reported but not counted as an error, and the movies on disk do not count as
  // ready because the run never got to them.
  EXPECT_EQ(shown.back(), Summary(0, 0, 0, 0));
}

TEST_F(MovieRenderingTest, TheRendererOutputMustBeAMovieInTheImageFolderInAnyCase) {
  struct Case {
    const char* output;
    std::string message;
    int rendered;
  };
  const Case cases[] = {
      {"Img/render.tga", "Unknown bitmap type|<tga>", 0},
      {"Img/render", "Unknown bitmap type|<>", 0},
      {"Tmp/render.flc",
       "Output folder name mismatch|Image subfolder of main froject folder:\\n\\r\\t" + ProjectFile("Img") +
           "\\n\\r\\n\\rOutput folder in renderer's settings:\\n\\r\\t" + ProjectFile("Tmp") +
           "\\n\\r\\n\\rOutput should be directed to the Image subfolder\\n\\rof main project folder",
       0},
      {"IMG/render.FLC", "", 3},
  };
  // On a case-sensitive file system IMG and Img are two folders. The renderer writes into this
  // one, while the finished movie is expected in Img.
  fs::create_directory(ProjectFile("IMG"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    Output(c.output);
    Network();
    // The option goes through the dialog in Render, so it has to be set before that call; with it
    // off, a movie already on disk could not hide a missing render.
    theRenderOptions.skipExistingMovies = false;
    const bool complete = Render();
    EXPECT_EQ(complete, c.rendered == 3);
    std::vector<std::string> shown = Messages();
    EXPECT_EQ(shown.back(), Summary(c.rendered, 0, c.rendered, c.rendered == 3 ? 0 : 1));
    if (!c.message.empty()) {
      EXPECT_EQ(shown[shown.size() - 2], c.message);
    }
  }
  // The movie keeps the output file's extension as it was written.
  EXPECT_TRUE(fs::is_regular_file(Movie("002r003.FLC")));
  // The three refused outputs add nothing to the count; all three renders come from the last case.
  EXPECT_EQ(renderer.RenderCount(), 3);
}

TEST_F(MovieRenderingTest, TheAuthorCanStopAtTheDialogOrAtTheOutputConfirmation) {
  Network();
  // Button 1126 cancels. This ends the run before a batch is begun or anything is deleted, which
  // is why the same scene serves the second half of the test.
  person.QueueDialogAction(kDialogImageRendering, host::PressAction(1126));
  EXPECT_FALSE(RenderMovies());
  EXPECT_EQ(LastMessage(), Summary(0, 0, 0, 0));
  EXPECT_EQ(host.RenderBatchesBegun(), 0);
  EXPECT_EQ(host.RenderBatchesEnded(), 0);
  EXPECT_NE(host.GetNodeByName("CamR002to003"), nullptr) << "a cancelled run leaves the scene alone";

  // Cancel at the output confirmation ends the run with one error; the scene was prepared by then.
  person.QueueMessageAnswer(IDCANCEL);
  EXPECT_FALSE(RenderMovies());
  EXPECT_EQ(LastMessage(), Summary(0, 0, 0, 1));
  EXPECT_EQ(renderer.RenderCount(), 0);
  EXPECT_EQ(host.RenderBatchesBegun(), 1);
  EXPECT_EQ(host.RenderBatchesEnded(), 1);
}

TEST_F(MovieRenderingTest, TheFirstFailingMovieEndsTheRunAndTheSummaryCountsWhatWasDone) {
  Network(true);
  // The camera file of the last listed movie is removed after the list is written. It is opened
  // when that movie's turn comes, so the three before it are already rendered.
  fs::remove(ProjectFile("Cam/003r004.Cam"));
  EXPECT_FALSE(Render());
  const std::vector<std::string> shown = Messages();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[shown.size() - 2], "Can't open file for input|File name: " + ProjectFile("Cam/003r004.Cam"));
  EXPECT_EQ(shown.back(), Summary(3, 0, 3, 1));
  EXPECT_EQ(renderer.RenderCount(), 3);
  // The camera keeps the name of the movie it failed on.
  EXPECT_NE(host.GetNodeByName("CamR003to004"), nullptr);
  EXPECT_EQ(host.GetNodeByName(kTemporaryCameraName), nullptr);
}

TEST_F(MovieRenderingTest, AMovieWithTheWrongFrameCountIsOfferedForDeletion) {
  Network();
  // A renderer that writes one frame more into the header than it rendered.
  host.Commands().SetHandler(host::kCommandRenderScene, [this](int) {
    renderer.RunRenderDialog(std::chrono::seconds(30));
    std::fstream file(ProjectFile("Img/render.flc"), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(6);
    const char frames[2] = {kFrames + 2, 0};
    file.write(frames, 2);
  });
  EXPECT_FALSE(Render());
  const std::vector<std::string> shown = Messages();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[shown.size() - 2],
            "Movie file is invalid or not found|" + Movie("001r002.flc") +
                "\\n\\r\\n\\rDue to error or user interrupt\\n\\r\\n\\rDelete invalid file now?");
  EXPECT_EQ(shown.back(), Summary(0, 0, 0, 1));
  // No answer is queued for the question, so the deletion follows from the person's default
  // answer. The message names the file in Img: the check comes after the move from render.flc.
  EXPECT_FALSE(fs::exists(Movie("001r002.flc")));
}

TEST_F(MovieRenderingTest, AnMp4OrWebmMovieCutShortIsOfferedForDeletion) {
  for (const char* type : {"mp4", "webm"}) {
    SCOPED_TRACE(type);
    const std::string output = ProjectFile(std::string("Img/render.") + type);
    Output(std::string("Img/render.") + type);
    Network();
    // The second movie's file loses its last bytes, as a copy cut short would.
    int renders = 0;
    // The lambda refers to this round's output and counter, so every round installs its own before
    // rendering. The cut is made before the handler returns, thus before the file is moved and
    // checked.
    host.Commands().SetHandler(host::kCommandRenderScene, [&](int) {
      renderer.RunRenderDialog(std::chrono::seconds(30));
      if (++renders == 2) fs::resize_file(output, fs::file_size(output) - 100);
    });
    person.QueueMessageAnswer(IDYES);
    EXPECT_FALSE(Render());
    const std::vector<std::string> shown = Messages();
    ASSERT_GE(shown.size(), 2u);
    const std::string movie = Movie(std::string("002r001.") + type);
    EXPECT_EQ(shown[shown.size() - 2],
              "Movie file is invalid or not found|" + movie +
                  "\\n\\r\\n\\rDue to error or user interrupt\\n\\r\\n\\rDelete invalid file now?");
    // The first movie stays valid and counted, the second is the one error, and the third is never
    // started.
    EXPECT_EQ(shown.back(), Summary(1, 0, 1, 1));
    EXPECT_FALSE(fs::exists(movie));
    EXPECT_TRUE(fs::exists(Movie(std::string("001r002.") + type)));
  }
}

TEST_F(MovieRenderingTest, ARenderThatLeavesNoFileIsAnInterrupt) {
  Network();
  // The dialog closed without rendering: the worker gives up when the flag is set.
  host.Commands().SetHandler(host::kCommandRenderScene, [](int) {});
  EXPECT_FALSE(Render());
  const std::vector<std::string> shown = Messages();
  EXPECT_EQ(shown[shown.size() - 2],
            "Rendering Failure on User Interrupt|Movie " + ProjectFile("Img/render.flc") + " is invalid or not found");
  EXPECT_EQ(shown.back(), Summary(0, 0, 0, 1));
  EXPECT_NE(host.GetNodeByName(kTemporaryCameraName), nullptr) << "renamed back after the render";
  const std::vector<int>& commands = host.Commands().Log();
  // The last four commands show the order around a render: the view is switched to the camera
  // before the scene is rendered, and one recorded command stands on either side.
  EXPECT_EQ(std::vector<int>(commands.end() - 4, commands.end()),
            (std::vector<int>{host::kCommandRecordOnly, host::kCommandViewThroughCamera, host::kCommandRenderScene,
                              host::kCommandRecordOnly}));
}

TEST_F(MovieRenderingTest, AFrameCountBeyondAnyAnimationIsRefused) {
  Network();
  // Replaces the list written by Network: the number of entries, then number, movie and frame
  // count. 2147483647 is the largest 32-bit int, so the one extra picture a movie needs would
  // already overflow. The capital R in the list comes out as a small one in the message.
  WriteWholeFile(ProjectFile("PathList.TXT"), "1\n   1 001R002 2147483647\n");
  EXPECT_FALSE(Render());
  const std::vector<std::string> shown = Messages();
  EXPECT_EQ(shown[shown.size() - 2], "Allocation Error|MCam array: 001r002");
  EXPECT_EQ(shown.back(), Summary(0, 0, 0, 1));
  EXPECT_EQ(renderer.RenderCount(), 0);
}

TEST_F(MovieRenderingTest, AMissingOrBrokenPathListEndsTheRun) {
  const std::string list = ProjectFile("PathList.TXT");
  struct Case {
    const char* what;
    std::function<void()> damage;
    std::string message;
    bool sceneKept;  // the list is opened before the scene is reduced
  };
  const Case cases[] = {
      {"no list", [&] { fs::remove(list); }, "Can't open file for input|File name: " + list, true},
      {"an open comment", [&] { WriteWholeFile(list, "1\n/* 1 001r002 3\n"); },
       "Error reading file|" + list + "\\n\\rEOF encountered in comment", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Damage is done after this, because Network writes a new list and would undo it.
    Network();
    c.damage();
    EXPECT_FALSE(Render());
    const std::vector<std::string> shown = Messages();
    EXPECT_EQ(shown[shown.size() - 2], c.message);
    // Failures of the list itself are reported but not counted as errors, unlike those of a movie.
    EXPECT_EQ(shown.back(), Summary(0, 0, 0, 0));
    EXPECT_EQ(host.GetNodeByName("CamR002to003") != nullptr, c.sceneKept);
  }
  EXPECT_EQ(renderer.RenderCount(), 0);
}

TEST_F(MovieRenderingTest, TheDialogShowsTheSettingsAndKeepsItsBoxesForTheNextRun) {
  Network();
  theSettings.aspectRatio = 1.5f;
  // Boxes changed and then cancelled are not taken.
  person.QueueDialogAction(kDialogImageRendering, host::CheckAction(1127, false));
  person.QueueDialogAction(kDialogImageRendering, host::CheckAction(1128, true));
  person.QueueDialogAction(kDialogImageRendering, host::PressAction(1126));
  EXPECT_FALSE(RenderMovies());
  EXPECT_TRUE(theRenderOptions.skipExistingMovies);
  EXPECT_FALSE(theRenderOptions.hideRails);
  std::map<int, std::string>& shown = person.shownTexts[kDialogImageRendering];
  EXPECT_EQ(shown[kRenderingProjectFolder], project.path().string());
  EXPECT_EQ(shown[kRenderingWidth], "32");
  EXPECT_EQ(shown[kRenderingHeight], "24");
  EXPECT_EQ(shown[kRenderingAspectRatio], "1.5");

  // Taken with Render: the Rails go with the Vista Points and the other cameras.
  person.QueueDialogAction(kDialogImageRendering, host::CheckAction(1127, false));
  person.QueueDialogAction(kDialogImageRendering, host::CheckAction(1128, true));
  // Called directly, since Render would queue a further action for box 1127. The cancelled run
  // left the network in place, so it need not be rebuilt.
  EXPECT_TRUE(RenderMovies());
  EXPECT_FALSE(theRenderOptions.skipExistingMovies);
  EXPECT_TRUE(theRenderOptions.hideRails);
  EXPECT_EQ(host.GetNodeByName("Rail001to002"), nullptr);
  EXPECT_EQ(host.GetNodeByName("Rail002to003"), nullptr);
  EXPECT_NE(host.GetNodeByName("Gate01"), nullptr);
  EXPECT_NE(host.GetNodeByName(kTemporaryCameraName), nullptr);
}

TEST_F(MovieRenderingTest, AMovieFileThatCannotBeReplacedEndsTheRun) {
  Network();
  // No run has been made yet, so the image folder may not exist when the old movie is written.
  fs::create_directories(ProjectFile("Img"));
  const std::string held = Movie("002r001.flc");
  WriteWholeFile(held, "an old movie");
  if (!MakeImmutable(held, true)) GTEST_SKIP() << "no way to hold a file fast here";
  // With skipping on, the old file would count as a finished movie and nobody would try to replace
  // it.
  theRenderOptions.skipExistingMovies = false;
  EXPECT_FALSE(Render());
  // Cleared right after the run, as the flag would also stop the temporary folder from being
  // removed. The held file is the second movie, hence one rendered and one error.
  MakeImmutable(held, false);
  const std::vector<std::string> shown = Messages();
  EXPECT_EQ(shown[shown.size() - 2], "Can't delete file|" + held);
  EXPECT_EQ(shown.back(), Summary(1, 0, 1, 1));
  EXPECT_EQ(ReadWholeFile(held), "an old movie");
}

// Tests the reduction of the scene alone, without dialog or renderer, by comparing node names in
// list order before and after.
class PrepareSceneTest : public testing_support::MovieNetworkTest {
 protected:
  void TearDown() override {
    theRenderOptions = RenderOptions();
    MovieNetworkTest::TearDown();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    SceneNodeList list(&host);
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Item(i)->GetName());
    return names;
  }
};

TEST_F(PrepareSceneTest, KeepsTheFirstProductionCameraAndDeletesVistaPointsOtherCamerasAndOnRequestRails) {
  for (bool hideRails : {false, true}) {
    SCOPED_TRACE(hideRails);
    host.Reset();
    theRenderOptions.hideRails = hideRails;
    Gates({1, 2, 901, 902});
    Rail(1, 2, true, false, 5);
    VistaPoint(901, 902, {1, 2, 1, 2}, 5);
    Camera("CamV001to002", 5, 0);
    AddBox("CamR007to008");  // a production camera's name without a camera
    Camera("CamR001to002", 5, 0);
    AddCamera("Other camera");
    // The scene node list runs from the last child to the first.
    EXPECT_TRUE(PrepareSceneForRendering());
    // "Other camera" stays because its name is not that of a production camera, and the box stays
    // because it is no camera. CamR001to002 comes first among the production cameras in list
    // order, so it is the one renamed and CamV001to002 is deleted.
    std::vector<std::string> expected = {
        "Other camera", kTemporaryCameraName, "CamR007to008", "Rail001to002", "Gate902", "Gate901", "Gate02", "Gate01"};
    // Index 3 is the Rail, the one node whose fate depends on the option.
    if (hideRails) expected.erase(expected.begin() + 3);
    EXPECT_EQ(Names(), expected);
  }
}

TEST_F(PrepareSceneTest, WithoutAProductionCameraNothingIsDeleted) {
  Gates({1, 2, 901, 902});
  Rail(1, 2, true, false, 5);
  VistaPoint(901, 902, {1, 2, 1, 2}, 5);
  // Rails are marked for deletion too, so an unchanged list proves that the camera is looked for
  // before anything is removed.
  theRenderOptions.hideRails = true;
  const std::vector<std::string> before = Names();
  EXPECT_FALSE(PrepareSceneForRendering());
  EXPECT_EQ(LastMessage(), "Error|Camera count mismatch");
  EXPECT_EQ(Names(), before);
}

class MovieFileCheckTest : public testing_support::ProductionTest {
 protected:
  void TearDown() override {
    host::SetLongestSleep(std::chrono::milliseconds(-1));
    ProductionTest::TearDown();
  }
  // A FLIC header's first eight bytes telling size, type and frames, then padding to the real size.
  static std::string Flic(uint32_t toldSize, uint16_t type, uint16_t frames, size_t realSize) {
    std::string bytes(realSize, '\0');
    // The shifts write the low byte first whatever the machine's byte order: type 0xAF12 becomes
    // 0x12, 0xAF.
    const uint8_t head[8] = {uint8_t(toldSize),       uint8_t(toldSize >> 8), uint8_t(toldSize >> 16),
                             uint8_t(toldSize >> 24), uint8_t(type),          uint8_t(type >> 8),
                             uint8_t(frames),         uint8_t(frames >> 8)};
    // The second bound lets a file be shorter than the header: with a real size of 7 the last byte
    // of the frame count is left out.
    for (size_t i = 0; i < 8 && i < realSize; ++i) bytes[i] = static_cast<char>(head[i]);
    return bytes;
  }
  TempDir dir;
};

TEST_F(MovieFileCheckTest, AFlicMustTellItsSizeTypeAndFramesAndAnyMovieMustHaveBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
  };
  // Each bad file breaks one rule: no bytes, a header one byte short, a told size of 127 for 128
  // bytes, the .flc type number in a .fli, or 4 frames instead of 5. An .avi is accepted on four
  // bytes, and the extension is matched in any case.
  const Case cases[] = {
      {"good.flc", Flic(128, 0xAF12, 5, 128), true},
      {"GOOD.FLI", Flic(128, 0xAF11, 5, 128), true},
      {"any.avi", "RIFF", true},
      {"empty.avi", "", false},
      {"short.flc", Flic(7, 0xAF12, 5, 7), false},
      {"size.flc", Flic(127, 0xAF12, 5, 128), false},
      {"type.fli", Flic(128, 0xAF12, 5, 128), false},
      {"frames.flc", Flic(128, 0xAF12, 4, 128), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    WriteWholeFile(path, c.bytes);
    // Queued for invalid files alone, because a valid one asks nothing and the unused answer would
    // be left for a later question.
    if (!c.valid) person.QueueMessageAnswer(IDNO);
    const size_t boxes = Messages().size();
    EXPECT_EQ(ValidateMovieFile(path.c_str(), 5), c.valid);
    EXPECT_EQ(Messages().size(), boxes + (c.valid ? 0 : 1));
    if (!c.valid) {
      EXPECT_EQ(LastMessage(), "Movie file is invalid or not found|" + path +
                                   "\\n\\r\\n\\rDue to error or user interrupt\\n\\r\\n\\rDelete invalid file now?");
    }
    EXPECT_TRUE(fs::exists(path)) << "kept when the author says no";
  }

  // Yes deletes it; a missing file is invalid too.
  const std::string path = dir.File("size.flc");
  person.QueueMessageAnswer(IDYES);
  EXPECT_FALSE(ValidateMovieFile(path.c_str(), 5));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(ValidateMovieFile(path.c_str(), 5));
}

TEST_F(MovieFileCheckTest, AFileHeldFastIsTriedAgainUntilItGoesOrTheTriesRunOut) {
  const std::string path = dir.File("held.flc");
  WriteWholeFile(path, "held");
  if (!MakeImmutable(path, true)) GTEST_SKIP() << "no way to hold a file fast here";
  // Without any waiting the tries run out at once, while the file is still held.
  host::SetLongestSleep(std::chrono::milliseconds(0));
  EXPECT_FALSE(DeleteFileWithRetry(path.c_str()));
  EXPECT_TRUE(fs::exists(path));

  // Let go after a while: a later try succeeds.
  host::SetLongestSleep(std::chrono::milliseconds(1));
  // The 20 ms hold has to stay shorter than all tries together at up to 1 ms each, or the deletion
  // would give up first.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    MakeImmutable(path, false);
  });
  EXPECT_TRUE(DeleteFileWithRetry(path.c_str()));
  // Joined before the test ends, since destroying a thread that is still joinable terminates the
  // program.
  release.join();
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(DeleteFileWithRetry(path.c_str())) << "nothing there is gone already";
}

}  // namespace

}  // namespace skelvane
