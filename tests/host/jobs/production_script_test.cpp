// The production as an author runs it from a host script: what else the scene holds and how the host is set
// must not change which movies come out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "host/program/program.h"
#include "tests/support/plugin_module.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr char kNetwork[] =
    "GATE_X 1 0\nGATE_Y 1 0\nGATE_Z 1 0\n"
    "GATE Gate01 0 0 0 0 0 0 100 1 1 0 10 255 255 0\n"
    "GATE Gate02 100 0 0 0 0 0 100 1 1 0 10 255 255 0\n"
    "GATE Gate03 200 60 0 30 0 0 100 1 1 0 10 255 255 0\n"
    "RAIL Rail001to002 Gate01 1 0 1 Gate02 0 0 1 * * * * * * 1 6 2 2 10 0 1 1 0 0.1 0.9 0.5 30 0 0 255\n"
    "RAIL Rail002to003 Gate02 1 0 1 Gate03 0 0 1 * * * * * * 1 6 2 2 10 0 1 1 0 0.1 0.9 0.5 30 0 0 255\n"
    "END\n";

class ProductionScript : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::CopyPluginModule(dir / "plugins");
    std::ofstream(dir / "network.txt") << kNetwork;
  }
  // The settings, the network, every camera and the path list into the project folder, then lines
  // (a world to film, what else the author adds), then the render into the output named.
  int Produce(const fs::path& project, const std::string& lines, const std::string& output) {
    fs::create_directories(project);
    const std::string script = "answer folder " + project.string() +
                               "\n"
                               "answer dialog 122 press 1164\n"
                               "answer dialog 122 set 1201 40\n"
                               "answer dialog 122 set 1203 30\n"
                               "answer dialog 122 press 1160\n"
                               "press rendering 1223\n"
                               "answer file " +
                               (dir / "network.txt").string() +
                               "\n"
                               "press modeling 1038\n"
                               "press modeling 1041\n"
                               "press rendering 1111\n"
                               "create box Block 100 20 0 0 0 0 30\n" +
                               lines + "render output " + (project / output).string() +
                               "\n"
                               "press rendering 1113\n";
    out.str("");
    err.str("");
    std::istringstream in(script);
    return host::app::RunProgram({"run", "-", "--plugins", (dir / "plugins").string()}, in, out, err);
  }
  std::map<std::string, std::string> Movies(const fs::path& project) const {
    std::map<std::string, std::string> movies;
    for (const fs::directory_entry& entry : fs::directory_iterator(project / "Img"))
      movies[entry.path().filename().string()] = ReadWholeFile(entry.path().string());
    return movies;
  }

  TempDir temp_;
  fs::path dir = temp_.path();
  std::ostringstream out, err;
};

std::string RenderInfo(int rendered, int ready, int errors) {
  return "message info Render Info|Movies rendered\\t\\t" + std::to_string(rendered) +
         "\\n\\rMovies skipped\\t\\t0\\n\\rMovies ready   \\t\\t" + std::to_string(ready) +
         "\\n\\rError(s) count\\t\\t" + std::to_string(errors) + " -> ok\n";
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The author's own camera comes first in the scene node list, where the camera view would find it.
TEST_F(ProductionScript, AnAuthorsOwnCameraFilmsNoMovie) {
  ASSERT_EQ(Produce(dir / "plain", "", "Img/movie.flc"), 0) << out.str() << err.str();
  ASSERT_TRUE(EndsWith(out.str(), RenderInfo(4, 4, 0))) << out.str();
  const std::map<std::string, std::string> plain = Movies(dir / "plain");
  ASSERT_EQ(plain.size(), 4u);
  EXPECT_NE(plain.at("001r002.flc"), plain.at("002r001.flc"));

  ASSERT_EQ(Produce(dir / "mine", "create camera MyCam 0 0 300 0 0 0\nselect MyCam\n", "Img/movie.flc"), 0)
      << out.str() << err.str();
  ASSERT_TRUE(EndsWith(out.str(), RenderInfo(4, 4, 0))) << out.str();
  EXPECT_TRUE(Movies(dir / "mine") == plain);
}

// The renderer's output is deleted before every movie: named like a movie, it would take that movie with it.
TEST_F(ProductionScript, ARendererOutputNamedLikeAMovieIsRefusedBeforeTheFirstMovie) {
  int run = 0;
  for (const char* output : {"Img/001r002.flc", "Img/002V001.FLC"}) {
    SCOPED_TRACE(output);
    const fs::path project = dir / ("p" + std::to_string(++run));
    ASSERT_EQ(Produce(project, "", output), 0) << out.str() << err.str();
    const std::string box =
        "message error Output folder name mismatch|Image subfolder of main froject folder:\\n\\r\\t" +
        (project / "Img").string() + "\\n\\r\\n\\rOutput folder in renderer's settings:\\n\\r\\t" +
        (project / output).string() +
        "\\n\\r\\n\\rOutput should be directed to the Image subfolder\\n\\rof main project "
        "folder -> ok\n";
    EXPECT_TRUE(EndsWith(out.str(), box + RenderInfo(0, 0, 1))) << out.str();
    EXPECT_TRUE(fs::is_empty(project / "Img"));
  }
}

}  // namespace
