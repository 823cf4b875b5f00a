// The whole production of a small network, as an author runs it: every camera created, the path list
// written, every listed movie rendered through the host's renderer.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "host/render/host_renderer.h"
#include "host/ui/system_sleep.h"
#include "plugin/production/camera_generation.h"
#include "plugin/production/movie_rendering.h"
#include "plugin/production/path_list.h"
#include "tests/plugin/production/production_fixture.h"
#include "tests/support/movie_reader.h"
#include "tests/support/temp_dir.h"

namespace skelvane {

namespace {

namespace fs = std::filesystem;

class ProductionRunTest : public testing_support::ProductionTest {
 protected:
  void SetUp() override {
    ProductionTest::SetUp();
    std::snprintf(theSettings.projectFolder, sizeof theSettings.projectFolder, "%s", project.path().c_str());
    theSettings.bitmapWidth = 40;
    theSettings.bitmapHeight = 30;
    renderer.Options().waitForOtherThreads = std::chrono::seconds(30);
    host.GetRenderSettings().output.SetName(project.File("Img/out.flc").c_str());
    host::SetLongestSleep(std::chrono::milliseconds(0));
  }
  void TearDown() override {
    host::SetLongestSleep(std::chrono::milliseconds(-1));
    theRenderOptions = RenderOptions();
    ProductionTest::TearDown();
  }
  SceneNode* Gate(const char* name, Point3 at, float yaw) {
    SceneNode* gate = AddGate(name, at, yaw);
    // Fast, so that the movies are short.
    gate->GetObjectRef()->GetParamBlock()->SetValue(kGatePassSpeed, 0, 400.0f);
    return gate;
  }
  SceneNode* LinkedRail(const char* from, const char* to, bool toForward) {
    SceneNode* rail = AddRail({from, to}, "Rail");
    rail->GetObjectRef()->GetParamBlock()->SetValue(kRailToForward, 0, toForward ? 1 : 0);
    return rail;
  }

  host::HostRenderer renderer{host};
  TempDir project;
};

TEST_F(ProductionRunTest, AVistaPointWithItsFourRailsBecomesMoviesOfEveryPathListLine) {
  // The two vista gates stand together; a Rail arrives at the front and at the back of each.
  Gate("Gate04", {500, 0, 0}, 0);
  Gate("Gate900", {600, 0, 0}, 0);
  Gate("Gate901", {600, 0, 0}, 90);
  Gate("Gate05", {700, 0, 0}, 180);
  Gate("Gate06", {600, -100, 0}, 90);
  Gate("Gate07", {600, 100, 0}, -90);
  LinkedRail("Gate04", "Gate900", false);
  LinkedRail("Gate05", "Gate900", true);
  LinkedRail("Gate06", "Gate901", false);
  LinkedRail("Gate901", "Gate07", true);
  AddVistaPoint("Gate900", "Gate901");
  // Ahead of the cameras that come along the x axis.
  SceneNode* box = host.CreateObjectNode(new host::BoxObject(30.0f));
  box->SetName("Box");
  Matrix3 ahead;
  ahead.SetTrans(Point3(800, 0, 0));
  box->SetNodeTM(0, ahead);
  Redraw();

  ASSERT_TRUE(RefreshAndCreateAllCameras()) << LastMessage();
  ASSERT_TRUE(WritePathList()) << LastMessage();
  const std::string list = ReadWholeFile(project.File("PathList.TXT"));
  ASSERT_EQ(list.substr(0, 3), "16 ");

  ASSERT_TRUE(RenderMovies()) << LastMessage();
  EXPECT_EQ(LastMessage(),
            "Render Info|Movies rendered\\t\\t16\\n\\rMovies skipped\\t\\t0\\n\\rMovies ready   "
            "\\t\\t16\\n\\rError(s) count\\t\\t0");
  std::istringstream lines(list);
  std::string line;
  int movies = 0;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string number, id;
    int frames = 0;
    if (!(fields >> number >> id >> frames) || number[0] == ';') continue;
    ++movies;
    testing_support::FlicMovie movie;
    std::string error;
    ASSERT_TRUE(testing_support::ReadFlic(project.File("Img/" + id + ".flc"), &movie, &error)) << id << ": " << error;
    EXPECT_EQ(movie.header.frames, frames + 1u) << id;
    EXPECT_EQ(movie.header.width, 40u) << id;
    EXPECT_EQ(movie.header.height, 30u) << id;
    ASSERT_EQ(movie.frames.size(), frames + 2u) << id << ": every picture and the ring frame";
    // Along the Rail towards the box, or turning at the Vista Point: the view changes.
    EXPECT_NE(movie.frames.front().colours, movie.frames[frames].colours) << id;
  }
  EXPECT_EQ(movies, 16);
  EXPECT_EQ(renderer.RenderCount(), 16);
}

}  // namespace

}  // namespace skelvane
