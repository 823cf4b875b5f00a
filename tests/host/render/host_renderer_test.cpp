/*
 * Drives HostRenderer from the "Render Scene" command down to the pixels and bytes of the movies
 * it writes. A typical test builds a small scene of boxes and a camera in a temporary folder, then
 * either executes the command, whose dialog is answered by a scripted operator or by a thread
 * posting mouse messages, or calls Render or ExportViews directly, which needs no dialog. The
 * files are read back and held against expected colours, frame counts or the bytes of a second
 * render. The last test, outside the fixture, holds UsableCores against the CPU mask of the
 * calling thread.
 */
#include "host/render/host_renderer.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/core/box_object.h"
#include "host/core/camera_object.h"
#include "host/core/wrapper_object.h"
#include "host/render/movie_file.h"
#include "host/render/movie_header.h"
#include "host/render/scene_import.h"
#include "host/sdk/tri_object.h"
#include "host/ui/scripted_operator.h"
#include "host/ui/window_system.h"
#include "tests/support/movie_reader.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_meshes.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Plays the person at the render dialog: presses one of its buttons, or leaves it alone (then only
// another thread can press it, and the dialog closes itself as cancelled after a while).
class RenderDialogOperator : public ScriptedOperator {
 public:
  // Empty means the dialog is closed unanswered, which counts as a cancel. Set it to a button's id
  // before the command runs to have that button pressed.
  std::optional<int> press;
  int opened = 0;
  int asked = 0;  // times the person was asked what to do at the render dialog
  // Dialogs with another caption go to the scripted base and leave the count alone. The count
  // rises before an answer is chosen, so asked == 0 after a command proves that the dialog ended
  // without the operator.
  std::optional<DialogAction> NextDialogAction(const DialogView& view) override {
    if (view.caption != kRenderDialogTitle) return ScriptedOperator::NextDialogAction(view);
    ++asked;
    if (press) return PressAction(*press);
    return CloseAction();
  }
  void DialogOpened(const DialogView& view) override {
    if (view.caption == kRenderDialogTitle) ++opened;
    ScriptedOperator::DialogOpened(view);
  }
};

// Presses the "Render" button of the "Render Scene" window as another program's thread would.
class ButtonPresser {
 public:
  ButtonPresser() : thread_([this] { Run(); }) {}
  // Setting the flag first lets Run leave its loop even if the dialog never appeared; without it
  // the join would wait forever.
  ~ButtonPresser() {
    stop_ = true;
    thread_.join();
  }
  bool Pressed() const { return pressed_; }

 private:
  static std::string Title(WindowHandle w) {
    char text[121];
    GetWindowText(w, text, sizeof text);
    return text;
  }
  // Searches again from the top-level windows on each round, since the dialog may not exist yet
  // when the thread starts. If the dialog is there but its button is not, the search goes on.
  void Run() {
    while (!stop_) {
      for (WindowHandle top : EnumTopLevelWindows()) {
        if (Title(top) != kRenderDialogTitle) continue;
        for (WindowHandle child : EnumChildWindows(top)) {
          if (Title(child) != kRenderButtonText) continue;
          // The button needs both messages, down and then up, to count as clicked.
          PostMessage(child, WM_LBUTTONDOWN, MK_LBUTTON, 0);
          PostMessage(child, WM_LBUTTONUP, 0, 0);
          pressed_ = true;
          return;
        }
      }
    }
  }
  // Both flags stand before thread_ because members are initialised in the order of their
  // declaration: the thread starts in the constructor and may read stop_ at once.
  std::atomic<bool> stop_{false};
  std::atomic<bool> pressed_{false};
  std::thread thread_;
};

// The plug-in's worker as the batch render starts it, one per movie: never joined, it polls the top-level
// windows without pausing until "Render Scene" is there or the stop flag is set, presses that window's
// "Render" child once, and ends.
class PluginWorker {
 public:
  // The lambda holds its own shared_ptr to the state, so the flags stay alive for the detached
  // thread even when the PluginWorker is destroyed first. Capturing this instead would leave the
  // thread with a dangling pointer.
  PluginWorker() : state_(std::make_shared<State>()) {
    std::thread([state = state_] {
      while (!state->stop) {
        for (WindowHandle top : EnumTopLevelWindows()) {
          char title[121];
          GetWindowText(top, title, sizeof title);
          if (std::string(title) != kRenderDialogTitle) continue;
          for (WindowHandle child : EnumChildWindows(top)) {
            // The buffer that held the dialog's title is used again for the child's; the
            // comparison with the dialog's title is over by now.
            GetWindowText(child, title, sizeof title);
            if (std::string(title) != kRenderButtonText) continue;
            PostMessage(child, WM_LBUTTONDOWN, MK_LBUTTON, 0);
            PostMessage(child, WM_LBUTTONUP, 0, 0);
            state->pressed = true;
            // Leaves the loop over the children only. The worker then ends whether or not it found
            // the button, so a dialog without a "Render" child gives ended without pressed, where
            // ButtonPresser would keep looking.
            break;
          }
          state->ended = true;
          return;
        }
      }
      state->ended = true;
    }).detach();
  }
  // What the command does when command 49 has returned.
  void Stop() { state_->stop = true; }
  // Ask this after EndsByItself has returned true: pressed is set before ended, so by then the
  // answer can no longer change.
  bool Pressed() const { return state_->pressed; }
  // The test waits for the worker's end, so that no thread outlives it; the command never does.
  bool EndsByItself() const {
    // Gives up after 10000 sleeps of at least 1 ms, some ten seconds, and then returns false, so
    // that a stuck worker fails the test and does not hang it.
    for (int i = 0; i < 10000 && !state_->ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return state_->ended;
  }

 private:
  struct State {
    // Written by one thread and read by another without a lock, hence atomic. The test writes
    // stop; the worker writes the other two.
    std::atomic<bool> stop{false}, pressed{false}, ended{false};
  };
  std::shared_ptr<State> state_;
};

// Gives each test a host of its own with a 64 x 48 movie of four frames set up, and helpers that
// add nodes and read movies back. The scene starts without a camera, so a test that wants a
// picture must add one.
class HostRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window system is shared by the whole process, not owned by the fixture, so it is reset
    // before and after each test to keep windows from leaking into the next one.
    ResetWindowSystem();
    SetOperator(&op);
    // Red is the smallest part and blue the largest, the reverse of the orange used for boxes, so
    // IsBoxColour is false for the background.
    renderer.Options().background = RGBColor(10, 20, 30);
    // With no wait for other threads the operator is asked without delay. Tests that need a
    // thread's press to decide the dialog raise this to 30 seconds or 10 minutes.
    renderer.Options().waitForOtherThreads = std::chrono::milliseconds(0);
    RenderSettings& settings = host.GetRenderSettings();
    settings.timeType = REND_TIMESEGMENT;
    settings.width = 64;
    settings.height = 48;
    settings.saveFile = true;
    settings.output.SetName(Output("movie.flc").c_str());
    // Both ends of the range are rendered: 0 to 3 frames' worth of ticks makes four frames, 0, 1,
    // 2 and 3.
    host.SetAnimRange(Interval(0, 3 * host.TicksPerFrame()));
  }
  void TearDown() override {
    // The operator is a member of the fixture and dies with it, so the global pointer to it is
    // cleared while it still exists.
    SetOperator(nullptr);
    ResetWindowSystem();
  }
  std::string Output(const std::string& name) const { return (dir / name).string(); }

  SceneNode* AddCamera(const char* name, const Point3& eye, const Point3& target) {
    SceneNode* node = host.CreateObjectNode(new HostCameraObject());
    node->SetName(name);
    node->SetNodeTM(0, testing_support::LookAt(eye, target));
    return node;
  }
  // Without an object the node gets a new box of size 2. Pass one to wrap the box or to keep a
  // pointer for changing it later.
  SceneNode* AddBox(const char* name, const Point3& at, WireColor colour, Object* object = nullptr) {
    SceneNode* node = host.CreateObjectNode(object ? object : new BoxObject(2.0f));
    node->SetName(name);
    Matrix3 tm;
    tm.SetTrans(at);
    node->SetNodeTM(0, tm);
    node->SetWireColor(colour);
    return node;
  }
  // A value-returning function cannot use gtest's ASSERT macros, so a failed read is recorded as a
  // failure but the calling test runs on with whatever was read.
  testing_support::FlicMovie ReadMovie(const std::string& path) {
    testing_support::FlicMovie movie;
    std::string error;
    EXPECT_TRUE(testing_support::ReadFlic(path, &movie, &error)) << error;
    return movie;
  }

  // The order of these members matters: the renderer and the installed scope refer to host, so
  // they are built after it and destroyed before it.
  Host host;
  ScopedHost installed{&host};
  HostRenderer renderer{host};
  RenderDialogOperator op;
  TempDir temp_;
  // Built from temp_.path(), so it must stay declared after temp_.
  fs::path dir = temp_.path();
};

// Compares the order of the channels and not their values, because shading changes the brightness.
// The orange 220, 120, 40 keeps blue < green < red when darkened evenly, while the background 10,
// 20, 30 has it the other way round.
bool IsBoxColour(uint32_t c) { return BlueOf(c) < GreenOf(c) && GreenOf(c) < RedOf(c); }

TEST_F(HostRendererTest, ViewLooksThroughTheSelectedCameraElseTheFirstOfTheSceneNodeList) {
  EXPECT_EQ(renderer.ActiveCamera(), nullptr);
  // With no camera in the scene the command must leave the view as it was, still without one.
  host.ExecuteCommand(kCommandViewThroughCamera);
  EXPECT_EQ(renderer.ActiveCamera(), nullptr);
  SceneNode* older = AddCamera("Older", Point3(0, -10, 0), Point3());
  AddBox("Box", Point3(), RGBColor(255, 0, 0));
  SceneNode* newer = AddCamera("Newer", Point3(0, -10, 0), Point3());
  host.ExecuteCommand(kCommandViewThroughCamera);
  EXPECT_EQ(renderer.ActiveCamera(), newer) << "the root's last child comes first";
  SceneNode* box = host.GetNodeByName("Box");
  host.SelectNode(box);
  // The false adds to the selection and does not replace it, so the box stays selected ahead of
  // the camera and the command has to look past it.
  host.SelectNode(older, false);
  host.ExecuteCommand(kCommandViewThroughCamera);
  EXPECT_EQ(renderer.ActiveCamera(), older) << "the first selected camera comes before the list";
  host.SelectNode(box);
  host.ExecuteCommand(kCommandViewThroughCamera);
  EXPECT_EQ(renderer.ActiveCamera(), newer) << "a selection without a camera leaves the list's first";
  // No command runs between the deletion and the check: the renderer must drop the deleted node by
  // itself and fall back to the camera that is left.
  host.DeleteNode(newer);
  EXPECT_EQ(renderer.ActiveCamera(), older) << "a deleted camera is no longer looked through";
}

TEST_F(HostRendererTest, RenderPressedFromAnotherThreadWritesTheMovie) {
  AddBox("Box", Point3(0, 0, 0), RGBColor(220, 120, 40));
  AddCamera("Cam", Point3(0, -20, 0), Point3(0, 0, 0));
  host.ExecuteCommand(kCommandViewThroughCamera);
  renderer.Options().waitForOtherThreads = std::chrono::seconds(30);
  {
    // The presser has to be running before the command, which does not return until the dialog is
    // closed. The end of the block joins its thread before the windows are counted.
    ButtonPresser presser;
    host.ExecuteCommand(kCommandRenderScene);
    EXPECT_TRUE(presser.Pressed());
  }
  EXPECT_EQ(op.opened, 1);
  EXPECT_EQ(renderer.RenderCount(), 1) << renderer.LastError();
  for (WindowHandle w : EnumTopLevelWindows()) {
    char title[121];
    GetWindowText(w, title, sizeof title);
    EXPECT_NE(std::string(title), kRenderDialogTitle);
  }

  const testing_support::FlicMovie movie = ReadMovie(Output("movie.flc"));
  EXPECT_EQ(movie.header.frames, 4u) << "frames 0 to 3";
  // One more than the header tells: a FLIC file ends with a ring frame that leads from the last
  // frame back to the first, and the reader returns it too.
  EXPECT_EQ(movie.frames.size(), 5u);
  ASSERT_EQ(movie.header.width, 64u);
  const std::vector<uint32_t>& first = movie.frames[0].colours;
  // Pixels are stored row by row, so 24 * 64 + 32 = 1568 is row 24, column 32, the middle of the
  // 64 x 48 picture, where the camera is aimed at the box.
  EXPECT_TRUE(IsBoxColour(first[24 * 64 + 32])) << std::hex << first[24 * 64 + 32];
  // The top row, 0, and the bottom row, 47, must be pure background: the box may not fill the
  // picture.
  for (int x = 0; x < 64; ++x) {
    EXPECT_EQ(first[x], RGBColor(10, 20, 30));
    EXPECT_EQ(first[47 * 64 + x], RGBColor(10, 20, 30));
  }
}

TEST_F(HostRendererTest, ThePluginsWorkerPressesRenderBeforeThePersonIsAsked) {
  // The dialog waits for other threads as it does for the plug-in: the worker's press ends it at once, and
  // command 49 returns with the movie complete.
  AddBox("Box", Point3(), RGBColor(220, 120, 40));
  AddCamera("Cam", Point3(0, -20, 0), Point3());
  // Far longer than the test should take, so a press that went unnoticed would show as a long
  // stall and not pass by a timeout.
  renderer.Options().waitForOtherThreads = std::chrono::minutes(10);
  for (int movie = 0; movie < 3; ++movie) {
    SCOPED_TRACE(movie);
    // Without this the header read below could be that of the movie before, and a render that
    // wrote nothing would go unseen.
    fs::remove(Output("movie.flc"));
    PluginWorker worker;
    host.ExecuteCommand(kCommandRenderScene);
    worker.Stop();
    EXPECT_TRUE(worker.EndsByItself());
    EXPECT_TRUE(worker.Pressed());
    EXPECT_EQ(op.asked, 0);
    EXPECT_TRUE(EnumTopLevelWindows().size() <= 1) << "only the main window is left";
    std::string error;
    MovieHeader header;
    ASSERT_TRUE(ReadMovieHeader(Output("movie.flc"), &header, &error)) << error;
    EXPECT_EQ(header.frames, 4u);
  }
  EXPECT_EQ(renderer.RenderCount(), 3);
}

TEST_F(HostRendererTest, RenderPressedByTheWorkerAndThePersonAtOnceRendersOnce) {
  AddBox("Box", Point3(), RGBColor(220, 120, 40));
  AddCamera("Cam", Point3(0, -20, 0), Point3());
  // Tiny pictures keep the 21 renders quick; the point here is the race at the dialog, not the
  // image.
  host.GetRenderSettings().width = 16;
  host.GetRenderSettings().height = 12;
  op.press = kRenderButton;
  for (int movie = 1; movie <= 20; ++movie) {
    PluginWorker worker;
    host.ExecuteCommand(kCommandRenderScene);
    // The operator may close the dialog before the worker has seen it. The stop flag then ends the
    // worker, which is why Pressed is not checked here.
    worker.Stop();
    ASSERT_TRUE(worker.EndsByItself());
    // The count must rise by exactly one for each command: a second click that started another
    // render would put it ahead of the loop's number.
    ASSERT_EQ(renderer.RenderCount(), movie);
  }
  // A worker that missed its stop flag meets the next movie's dialog, beside that movie's own worker.
  PluginWorker late, own;
  host.ExecuteCommand(kCommandRenderScene);
  late.Stop();
  own.Stop();
  EXPECT_TRUE(late.EndsByItself() && own.EndsByItself());
  EXPECT_EQ(renderer.RenderCount(), 21);
}

TEST_F(HostRendererTest, CancelRendersNothing) {
  AddBox("Box", Point3(), RGBColor(220, 120, 40));
  AddCamera("Cam", Point3(0, -20, 0), Point3());
  op.press = kCancelButton;
  host.ExecuteCommand(kCommandRenderScene);
  EXPECT_EQ(op.opened, 1);
  EXPECT_EQ(renderer.RenderCount(), 0);
  EXPECT_FALSE(fs::exists(Output("movie.flc")));

  op.press = kRenderButton;  // the Operator may press Render too
  host.ExecuteCommand(kCommandRenderScene);
  EXPECT_EQ(renderer.RenderCount(), 1) << renderer.LastError();
  EXPECT_TRUE(fs::exists(Output("movie.flc")));
}

TEST_F(HostRendererTest, FailuresAreShownAndLeaveNoFile) {
  op.press = kRenderButton;
  AddBox("Box", Point3(), RGBColor(220, 120, 40));
  host.ExecuteCommand(kCommandRenderScene);
  EXPECT_EQ(renderer.RenderCount(), 0);
  // The error is checked twice, in LastError and as the last line of the operator's transcript,
  // because the command itself gives the test no result to look at.
  EXPECT_EQ(renderer.LastError(), "The scene has no camera to render through");
  ASSERT_FALSE(op.Transcript().empty());
  EXPECT_EQ(op.Transcript().back(), "message error Render Scene|The scene has no camera to render through -> ok");

  AddCamera("Cam", Point3(0, -20, 0), Point3());
  // A camera is present now, so what fails is the file type: .tga is not a movie the renderer
  // writes.
  host.GetRenderSettings().output.SetName(Output("movie.tga").c_str());
  host.ExecuteCommand(kCommandRenderScene);
  EXPECT_EQ(renderer.RenderCount(), 0);
  EXPECT_FALSE(fs::exists(Output("movie.tga")));

  host.GetRenderSettings().output.SetName(Output("movie.flc").c_str());
  host.GetRenderSettings().width = 5000;  // refused before a frame is rendered
  host.ExecuteCommand(kCommandRenderScene);
  EXPECT_EQ(renderer.LastError(), "A FLIC movie must be 1 to 4096 pixels wide and high");
  EXPECT_FALSE(fs::exists(Output("movie.flc")));
  // Back to a width that is accepted, so that the next failure comes from the missing folder and
  // not from the size.
  host.GetRenderSettings().width = 64;

  host.GetRenderSettings().output.SetName(Output("no/folder/movie.flc").c_str());
  host.ExecuteCommand(kCommandRenderScene);
  EXPECT_EQ(renderer.RenderCount(), 0);
  EXPECT_NE(renderer.LastError().find("no/folder/movie.flc"), std::string::npos);
}

TEST_F(HostRendererTest, LimitsAndLateFailuresLeaveTheOldMovieAsItWas) {
  AddBox("Box", Point3(), RGBColor(220, 120, 40));
  SceneNode* camera = AddCamera("Cam", Point3(0, -20, 0), Point3());
  const std::string avi = Output("movie.avi"), flc = Output("movie.flc");
  // Old content with a known text stands where the new files would go; a render that opened its
  // output too early would truncate it.
  WriteWholeFile(avi, "old avi");
  WriteWholeFile(flc, "old flc");
  RenderSettings& settings = host.GetRenderSettings();
  struct Case {
    std::string path;
    int side;
    TimeValue last;  // ticks
    std::string error;
  };
  // Each would take hours or all memory if it were found out at the end.
  const std::vector<Case> cases = {
      {avi, 8192, 25 * host.TicksPerFrame(),
       "The movie is too large for an AVI file (26 frames of 8192 x 8192 at 24 "
       "bits take more than 4 GB)"},
      {avi, 640, 2147483647,
       "The movie is too large for an AVI file (13421773 frames of 640 x 640 at 24 bits take "
       "more than 4 GB)"},
      {flc, 64, 2147483647, "Too many frames for a FLIC file (at most 65535)"},
  };
  // In the second case, at 160 ticks a frame, 2147483647 / 160 gives 13421772 whole frames, and
  // frame 0 makes it 13421773. The last tick is also the largest 32-bit value, so the count must
  // be made without overflowing.
  std::string error;
  for (const Case& c : cases) {
    settings.output.SetName(c.path.c_str());
    settings.width = settings.height = c.side;
    host.SetAnimRange(Interval(0, c.last));
    EXPECT_FALSE(renderer.Render(&error));
    EXPECT_EQ(error, c.error);
  }
  // A frame that cannot be rendered half way through the range.
  settings.width = 64;
  settings.height = 48;
  host.SetAnimRange(Interval(0, 6 * host.TicksPerFrame()));
  host.SetAnimateMode(true);
  // A matrix of four zero rows has no inverse, so no view can be made from it. As a key at frame 4
  // of 0 to 6 it lets the render begin before it fails. The output is still movie.flc from the
  // last case.
  camera->SetNodeTM(4 * host.TicksPerFrame(), Matrix3(Point3(), Point3(), Point3(), Point3()));
  host.SetAnimateMode(false);
  EXPECT_FALSE(renderer.Render(&error));
  EXPECT_NE(error.find("The camera's view cannot be rendered"), std::string::npos) << error;
  WriteWholeFile(Output("views.obj"), "old obj");
  EXPECT_FALSE(renderer.ExportViews(Output("views"), &error));
  EXPECT_EQ(::ReadWholeFile(avi), "old avi");
  EXPECT_EQ(::ReadWholeFile(flc), "old flc");
  EXPECT_EQ(::ReadWholeFile(Output("views.obj")), "old obj");
  // The three are movie.avi, movie.flc and views.obj. A partly written or temporary file left by
  // one of the failures would raise the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3) << "nothing left beside them";
}

// What a render tells its progress, as one line per call.
class RecordedProgress : public RenderProgress {
 public:
  // Filled without a lock, so this recorder relies on the renderer making its calls one at a time.
  std::vector<std::string> calls;
  void Begin(const std::string& output, uint64_t frames) override {
    calls.push_back("begin " + fs::path(output).filename().string() + " " + std::to_string(frames));
  }
  void FrameDone(uint64_t done) override { calls.push_back("done " + std::to_string(done)); }
  void End() override { calls.push_back("end"); }
};

TEST_F(HostRendererTest, TheProgressHearsOfEveryFrameInOrderAndOfTheEndEvenAfterAFailure) {
  AddBox("Box", Point3(), RGBColor(220, 120, 40));
  SceneNode* camera = AddCamera("Cam", Point3(0, -20, 0), Point3());
  RecordedProgress progress;
  renderer.Options().progress = &progress;
  std::string error;
  ASSERT_TRUE(renderer.Render(&error)) << error;
  // Comparing the whole list checks the order as well as the number of calls: four frames, counted
  // from 1, between one begin and one end.
  EXPECT_EQ(progress.calls,
            (std::vector<std::string>{"begin movie.flc 4", "done 1", "done 2", "done 3", "done 4", "end"}));

  // The camera cannot be rendered from frame 2 on: the render stops, and says so.
  progress.calls.clear();
  host.SetAnimateMode(true);
  camera->SetNodeTM(2 * host.TicksPerFrame(), Matrix3(Point3(), Point3(), Point3(), Point3()));
  host.SetAnimateMode(false);
  EXPECT_FALSE(renderer.Render(&error));
  // Guards the front and back below and the loop's bound; begin and end are the two calls expected
  // even when no frame gets done.
  ASSERT_GE(progress.calls.size(), 2u);
  EXPECT_EQ(progress.calls.front(), "begin movie.flc 4");
  EXPECT_EQ(progress.calls.back(), "end");
  for (size_t i = 1; i + 1 < progress.calls.size(); ++i) EXPECT_EQ(progress.calls[i], "done " + std::to_string(i));
  // Fewer than five calls leaves room for begin, at most two frames (0 and 1) and end.
  EXPECT_LT(progress.calls.size(), 5u) << "no frame past the failure is done";

  // Views exported are no render.
  progress.calls.clear();
  // The camera with the unusable key has to go, or the export would fail as the render did.
  host.DeleteNode(camera);
  AddCamera("Cam", Point3(0, -20, 0), Point3());
  EXPECT_TRUE(renderer.ExportViews(Output("views"), &error)) << error;
  EXPECT_TRUE(progress.calls.empty());
}

TEST_F(HostRendererTest, AMovieStreamedThroughFewFramesInFlightIsTheMovieOfAllItsFrames) {
  // Four boxes of different colours and a moving camera make the frames differ, so that one
  // written in the wrong place would change the file.
  for (int i = 0; i < 4; ++i) AddBox("Box", Point3(3.0f * i - 5, 2.0f * i, 0), RGBColor(60 * i, 200, 255 - 50 * i));
  SceneNode* camera = AddCamera("Cam", Point3(0, -25, 4), Point3());
  host.SetAnimateMode(true);
  camera->SetNodeTM(40 * host.TicksPerFrame(), testing_support::LookAt(Point3(12, -10, 9), Point3()));
  host.SetAnimateMode(false);
  host.SetAnimRange(Interval(0, 40 * host.TicksPerFrame()));
  std::vector<FrameScene> frames;
  SceneCapture capture;
  std::string error;
  // The reference is made the long way: all 41 frames are captured first, then rendered, then
  // written in one go, without the streaming that Render uses.
  for (int i = 0; i <= 40; ++i) {
    frames.emplace_back();
    ASSERT_TRUE(capture.Capture(host.GetRootNode(), camera, i * host.TicksPerFrame(), &frames.back(), &error));
  }
  // Size and background must repeat what SetUp gave the renderer, or the two files would differ
  // for a reason that has nothing to do with streaming.
  RenderOptions options;
  options.width = 64;
  options.height = 48;
  options.background = RGBColor(10, 20, 30);
  std::vector<RunLengthFrame> images;
  ASSERT_TRUE(RenderFrames(frames, options, &images, &error)) << error;
  MovieFormat format;
  format.width = 64;
  format.height = 48;
  format.ticksPerFrame = host.TicksPerFrame();
  for (const char* name : {"movie.flc", "movie.avi"}) {
    ASSERT_TRUE(WriteMovie(Output(std::string("all_") + name), format, images, &error)) << error;
    host.GetRenderSettings().output.SetName(Output(name).c_str());
    // Three workers keep six frames in flight: the ring of frames goes round seven times.
    renderer.Options().threads = 3;
    ASSERT_TRUE(renderer.Render(&error)) << error;
    EXPECT_EQ(testing_support::ReadWholeFile(Output(name)),
              testing_support::ReadWholeFile(Output(std::string("all_") + name)));
  }
}

TEST_F(HostRendererTest, AMovieShorterThanTheThreadsIsTheMovieOfOneThread) {
  for (int i = 0; i < 5; ++i) AddBox("Box", Point3(2.5f * i - 5, 1.5f * i, 0.5f * i), RGBColor(50 * i, 180, 90));
  SceneNode* camera = AddCamera("Cam", Point3(-3, -9, 2), Point3(0, 0, 0));
  host.SetAnimateMode(true);
  camera->SetNodeTM(2 * host.TicksPerFrame(), testing_support::LookAt(Point3(6, -12, 5), Point3()));
  host.SetAnimateMode(false);
  RenderSettings& settings = host.GetRenderSettings();
  settings.width = 83;  // rows in no whole number of blocks
  settings.height = 61;
  std::string error;
  for (int type : {REND_TIMESINGLE, REND_TIMESEGMENT}) {
    settings.timeType = type;
    for (const char* name : {"short.flc", "short.avi"}) {
      std::vector<unsigned char> bytes[2];
      for (int run = 0; run < 2; ++run) {
        // The first run uses one thread and gives the reference; the second has twelve, more than
        // there are frames to share out.
        renderer.Options().threads = run == 0 ? 1 : 12;
        settings.output.SetName(Output(name).c_str());
        ASSERT_TRUE(renderer.Render(&error)) << error;
        // Read before the next run, which writes to the same path.
        bytes[run] = testing_support::ReadWholeFile(Output(name));
      }
      // Two empty files would also be equal, so the comparison alone would not do.
      EXPECT_FALSE(bytes[0].empty());
      EXPECT_EQ(bytes[1], bytes[0]) << name << (type == REND_TIMESINGLE ? ", a single frame" : ", three frames");
    }
  }
}

TEST_F(HostRendererTest, TimeTypeDecidesTheFrames) {
  AddBox("Box", Point3(), RGBColor(220, 120, 40));
  AddCamera("Cam", Point3(0, -20, 0), Point3());
  std::string error;
  host.GetRenderSettings().timeType = REND_TIMESINGLE;
  ASSERT_TRUE(renderer.Render(&error)) << error;
  EXPECT_EQ(ReadMovie(Output("movie.flc")).header.frames, 1u);
  host.GetRenderSettings().timeType = REND_TIMESEGMENT;
  host.SetAnimRange(Interval(-2 * host.TicksPerFrame(), 7 * host.TicksPerFrame()));
  ASSERT_TRUE(renderer.Render(&error)) << error;
  // A range may start before zero: -2 to 7, both included, is ten frames.
  EXPECT_EQ(ReadMovie(Output("movie.flc")).header.frames, 10u);

  host.GetRenderSettings().saveFile = false;
  fs::remove(Output("movie.flc"));
  ASSERT_TRUE(renderer.Render(&error)) << error;
  EXPECT_FALSE(fs::exists(Output("movie.flc"))) << "nothing is saved unless asked";
}

TEST_F(HostRendererTest, AnimatedCameraAndWrappedObjectsRender) {
  // A box wrapped by a layer, and a camera that turns away from it after frame 0.
  AddBox("Wrapped", Point3(), RGBColor(220, 120, 40), new WrapperObject(new BoxObject(2.0f)));
  SceneNode* camera = AddCamera("Cam", Point3(0, -20, 0), Point3());
  host.SetAnimateMode(true);
  camera->SetNodeTM(0, testing_support::LookAt(Point3(0, -20, 0), Point3()));
  // The target moves from in front of the camera to behind it: from y = -20 it first looks towards
  // 0, then towards -40, half a turn away.
  camera->SetNodeTM(3 * host.TicksPerFrame(), testing_support::LookAt(Point3(0, -20, 0), Point3(0, -40, 0)));
  host.SetAnimateMode(false);
  std::string error;
  ASSERT_TRUE(renderer.Render(&error)) << error;
  const testing_support::FlicMovie movie = ReadMovie(Output("movie.flc"));
  ASSERT_EQ(movie.frames.size(), 5u);
  EXPECT_TRUE(IsBoxColour(movie.frames[0].colours[24 * 64 + 32]));
  // Index 3 is the last real frame; index 4 is the ring frame, which shows the first picture
  // again.
  for (uint32_t c : movie.frames[3].colours) ASSERT_EQ(c, RGBColor(10, 20, 30)) << "looking away";
}

TEST_F(HostRendererTest, ManualClippingHidesWhatLiesOutsideIt) {
  AddBox("Box", Point3(), RGBColor(220, 120, 40));
  SceneNode* camera = AddCamera("Cam", Point3(0, -20, 0), Point3());
  CameraObject* object = static_cast<CameraObject*>(camera->GetObjectRef());
  object->SetManualClip(1);
  // The second argument picks the plane, 0 for near and 1 for far. With the camera 20 units from
  // the box, a far plane at 10 ends before it, and one at 100 takes it in.
  object->SetClipDist(0, 0, 1);
  object->SetClipDist(0, 1, 10);
  host.GetRenderSettings().timeType = REND_TIMESINGLE;
  std::string error;
  ASSERT_TRUE(renderer.Render(&error)) << error;
  const testing_support::FlicMovie clipped = ReadMovie(Output("movie.flc"));
  for (uint32_t c : clipped.frames[0].colours) ASSERT_EQ(c, RGBColor(10, 20, 30));
  object->SetClipDist(0, 1, 100);
  ASSERT_TRUE(renderer.Render(&error)) << error;
  EXPECT_TRUE(IsBoxColour(ReadMovie(Output("movie.flc")).frames[0].colours[24 * 64 + 32]));
}

TEST_F(HostRendererTest, RendersOneAfterAnotherShowTheSceneAsItIsThen) {
  // The renderer keeps the meshes it prepared from one render to the next: a mesh that changed, a node
  // deleted and one made in its place, and a scene left empty must all show as they are.
  auto* box = new BoxObject(2.0f);
  SceneNode* node = AddBox("Box", Point3(), RGBColor(220, 120, 40), box);
  AddCamera("Cam", Point3(0, -20, 0), Point3());
  host.GetRenderSettings().timeType = REND_TIMESINGLE;
  // Renders one frame and counts the pixels that are not background, a measure of how large the
  // scene appears.
  auto drawn = [&] {
    std::string error;
    EXPECT_TRUE(renderer.Render(&error)) << error;
    const std::vector<uint32_t> colours = ReadMovie(Output("movie.flc")).frames.at(0).colours;
    return std::count_if(colours.begin(), colours.end(), [](uint32_t c) { return c != RGBColor(10, 20, 30); });
  };
  const auto small = drawn();
  EXPECT_GT(small, 0);
  box->SetSize(6.0f);
  // Three times the side covers roughly nine times the area, so asking for more than double leaves
  // a wide margin for perspective and edges.
  EXPECT_GT(drawn(), 2 * small);
  host.DeleteNode(node);
  node = AddBox("Box", Point3(), RGBColor(220, 120, 40), new BoxObject(2.0f));
  // The last mesh drawn was the box of size 6. If it were reused for the new node, the count would
  // be the larger one and not equal to small.
  EXPECT_EQ(drawn(), small);
  host.DeleteNode(node);
  EXPECT_EQ(drawn(), 0);
}

TEST_F(HostRendererTest, ExportedViewsCarryTheCamerasOwnSettings) {
  AddBox("Box", Point3(), RGBColor(220, 120, 40));
  SceneNode* camera = AddCamera("Cam", Point3(0, -20, 0), Point3());
  CameraObject* object = static_cast<CameraObject*>(camera->GetObjectRef());
  object->SetFOV(0, 0.5f);
  object->SetManualClip(1);
  object->SetClipDist(0, 0, 2.5f);
  object->SetClipDist(0, 1, 75);
  host.GetRenderSettings().pixelAspect = 1.25f;
  std::string error;
  ASSERT_TRUE(renderer.ExportViews(Output("views"), &error)) << error;
  std::ifstream cameras(Output("views_camera.txt"));
  int frames = 0;
  bool sized = false, aspect = false;
  for (std::string line; std::getline(cameras, line);) {
    sized |= line == "size 64 48";
    aspect |= line == "pixel_aspect 1.25";
    std::istringstream words(line);
    std::string word;
    int index;
    double fov, nearClip, farClip;
    // Skips lines that are not a full "frame" record of an index, the field of view and the two
    // clip distances.
    if (!(words >> word) || word != "frame" || !(words >> index >> fov >> nearClip >> farClip)) continue;
    // The counter rises with each record, so the indices must run from 0 without a gap or a
    // repeat.
    EXPECT_EQ(index, frames++);
    // The camera takes radians and the file holds degrees: 0.5 * 180 / pi is about 28.648.
    EXPECT_NEAR(fov, 0.5 * 180 / 3.14159265, 1e-4) << "degrees";
    EXPECT_EQ(nearClip, 2.5);
    EXPECT_EQ(farClip, 75);
  }
  EXPECT_TRUE(sized && aspect);
  EXPECT_EQ(frames, 4) << "frames 0 to 3";
  std::ifstream obj(Output("views.obj"));
  int faces = 0;
  // Adds 1 for each line that starts with "f ". Twelve in all also shows that the mesh is written
  // once and not again for each of the four frames.
  for (std::string line; std::getline(obj, line);) faces += line.rfind("f ", 0) == 0;
  EXPECT_EQ(faces, 12) << "the box's twelve triangles";

  EXPECT_FALSE(renderer.ExportViews(Output("no/folder/views"), &error));
  EXPECT_NE(error.find("no/folder/views"), std::string::npos) << error;
}

TEST_F(HostRendererTest, FramesComeOutTheSameOnOneCoreOrMany) {
  for (int i = 0; i < 6; ++i) AddBox("Box", Point3(3.0f * i - 8, 2.0f * i, 0), RGBColor(40 * i, 200, 255 - 30 * i));
  SceneNode* camera = AddCamera("Cam", Point3(0, -25, 4), Point3());
  host.SetAnimateMode(true);
  camera->SetNodeTM(12 * host.TicksPerFrame(), testing_support::LookAt(Point3(10, -15, 8), Point3()));
  host.SetAnimateMode(false);
  host.SetAnimRange(Interval(0, 12 * host.TicksPerFrame()));
  std::string error;
  renderer.Options().threads = 1;
  ASSERT_TRUE(renderer.Render(&error)) << error;
  const std::vector<uint8_t> single = testing_support::ReadWholeFile(Output("movie.flc"));
  renderer.Options().threads = 8;
  ASSERT_TRUE(renderer.Render(&error)) << error;
  // Compares the files byte for byte, so the order in which eight threads finish may not show in
  // the movie.
  EXPECT_EQ(testing_support::ReadWholeFile(Output("movie.flc")), single);
}

TEST_F(HostRendererTest, ImportedModelsBecomeColouredMeshNodesThatRender) {
  // Each stream is a temporary that is destroyed at the end of its statement, which flushes and
  // closes the file before the import reads it.
  std::ofstream(dir / "world.mtl") << "newmtl stone\nKd 0.5 0.5 1.0\n";
  std::ofstream(dir / "world.obj") << "mtllib world.mtl\nv -3 0 -3\nv 3 0 -3\nv 3 0 3\nv -3 0 3\n"
                                      "o Box\nusemtl stone\nf 1 2 3 4\n";
  // Takes the name "Box" so that the import has a clash to resolve, and stands far off the
  // camera's axis.
  AddBox("Box", Point3(100, 100, 100), RGBColor(1, 2, 3));
  std::vector<SceneNode*> nodes;
  std::string error;
  ASSERT_TRUE(ImportModel(host, (dir / "world.obj").string(), ModelUpAxis::AsStored, &nodes, &error)) << error;
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_STREQ(nodes[0]->GetName(), "Box01") << "a name the scene has is made unique";
  // The material's 0.5 0.5 1.0 scaled to 255 is 127.5, 127.5 and 255; the halves round up to 128.
  EXPECT_EQ(nodes[0]->GetWireColor(), RGBColor(128, 128, 255));
  EXPECT_EQ(nodes[0]->GetObjectRef()->ClassID(), triObjectClassID);
  EXPECT_NE(dynamic_cast<TriObject*>(nodes[0]->GetObjectRef()), nullptr);
  // The class is known to the host, so that scene files with models load.
  Object* made = host.CreateInstance(GEOMOBJECT_CLASS_ID, triObjectClassID);
  ASSERT_NE(made, nullptr);
  // No node owns this object, so the test has to delete it itself.
  made->DeleteThis();

  AddCamera("Cam", Point3(0, -20, 0), Point3());
  host.GetRenderSettings().timeType = REND_TIMESINGLE;
  ASSERT_TRUE(renderer.Render(&error)) << error;
  const uint32_t centre = ReadMovie(Output("movie.flc")).frames[0].colours[24 * 64 + 32];
  EXPECT_GT(BlueOf(centre), RedOf(centre));

  EXPECT_FALSE(ImportModel(host, (dir / "none.obj").string(), ModelUpAxis::Auto, &nodes, &error));
  // The vector still held the node from the first import, so a failed import must clear it and not
  // merely add nothing.
  EXPECT_TRUE(nodes.empty());
}

}  // namespace
}  // namespace host

// A farm's task is held to the cores it was given; "every core" must mean those, not the machine's.
TEST(UsableCores, AreTheCoresTheProcessMayRunOn) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  // CPU 0 need not be in the mask, so the first allowed one is looked up; asking for a CPU outside
  // the allowed set could be refused.
  int first = 0;
  while (!CPU_ISSET(first, &allowed)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  // EXPECT and not ASSERT, so that a wrong count does not return before the old mask is put back
  // below; otherwise later tests on this thread would stay on one core.
  EXPECT_EQ(host::UsableCores(), 1);
  ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_EQ(host::UsableCores(), CPU_COUNT(&allowed));
}
