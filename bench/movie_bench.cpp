// The movie writers side by side: the encoding of the same rendered frames (a flight low over a banded
// terrain, two seconds at 30 frames a second) into FLIC and into MP4 (H.264) and WebM (VP9), at 320 x 240
// and 1280 x 720, and the bytes of the bundled example production's movies in each type.
//
//   BM_Encode/TYPE/SIZE        frames encoded per second of the clock (the FLIC's palette, mapping and run
//                              coding; the colour conversion and the codec for MP4 and WebM), bytes per frame
//   BM_ExampleProduction/TYPE  `skelvane produce` of examples/production at its settings (320 x 240), once:
//                              the bytes per movie and of all 36 movies
//
// Encoders that use threads get them all; the machine is shared, so the figures swing from run to run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "host/jobs/produce_command.h"
#include "host/render/frame_renderer.h"
#include "host/render/movie_file.h"

namespace {

using namespace host;
namespace fs = std::filesystem;

constexpr int kFrames = 60;

Point3 Unit(const Point3& p) { return p * (1.0f / Length(p)); }

// A height field of 160 x 160 quads over 800 x 800 units in four colour bands, and a camera skimming it.
std::vector<FrameScene> Flight() {
  constexpr int kQuads = 160;
  constexpr float kStep = 5.0f;
  auto height = [](float x, float y) { return 10.0f * std::sin(x / 50.0f) * std::cos(y / 40.0f); };
  const WireColor bands[] = {RGBColor(40, 90, 200), RGBColor(210, 200, 120), RGBColor(60, 160, 60),
                             RGBColor(240, 240, 250)};
  std::vector<RenderItem> items;
  for (int band = 0; band < 4; ++band) {
    auto mesh = std::make_shared<Mesh>();
    const int rows = kQuads / 4;
    mesh->setNumVerts((rows + 1) * (kQuads + 1));
    for (int j = 0; j <= rows; ++j)
      for (int i = 0; i <= kQuads; ++i) {
        const float x = i * kStep - 400, y = (band * rows + j) * kStep - 400;
        mesh->setVert(j * (kQuads + 1) + i, Point3(x, y, height(x, y)));
      }
    mesh->setNumFaces(2 * rows * kQuads);
    int face = 0;
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < kQuads; ++i) {
        const int a = j * (kQuads + 1) + i, b = a + 1, c = a + kQuads + 1, d = c + 1;
        mesh->faces[face++].setVerts(a, b, d);
        mesh->faces[face++].setVerts(a, d, c);
      }
    items.push_back(MakeRenderItem(mesh, Matrix3(), bands[band], "band" + std::to_string(band)));
  }
  const std::shared_ptr<const RenderWorld> world = MakeRenderWorld(std::move(items));
  std::vector<FrameScene> frames;
  for (int f = 0; f < kFrames; ++f) {
    const Point3 eye(-350.0f + 5.0f * f, -300.0f + 2.0f * f, 40.0f);
    const Point3 forward = Unit(Point3(100, 80, -25));
    const Point3 right = Unit(CrossProd(forward, Point3(0, 0, 1)));
    FrameScene frame;
    frame.cameraTM = Matrix3(right, CrossProd(right, forward), -forward, eye);
    frame.fov = 0.9f;
    frame.world = world;
    frames.push_back(frame);
  }
  return frames;
}

const std::vector<RunLengthFrame>& RenderedFlight(int width, int height) {
  static std::map<std::pair<int, int>, std::vector<RunLengthFrame>> rendered;
  auto& frames = rendered[{width, height}];
  if (frames.empty()) {
    RenderOptions options;
    options.width = width;
    options.height = height;
    options.background = RGBColor(150, 190, 230);
    std::string error;
    if (!RenderFrames(Flight(), options, &frames, &error)) frames.clear();
  }
  return frames;
}

void BM_Encode(benchmark::State& state, const char* type, int width, int height) {
  const std::vector<RunLengthFrame>& frames = RenderedFlight(width, height);
  if (frames.empty()) {
    state.SkipWithError("the frames could not be rendered");
    return;
  }
  MovieFormat format;
  format.width = width;
  format.height = height;
  const std::string path = (fs::temp_directory_path() / ("skelvane_movie_bench." + std::string(type))).string();
  std::string error;
  for (auto _ : state)
    if (!WriteMovie(path, format, frames, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  std::error_code ignored;
  state.counters["bytes_per_frame"] = static_cast<double>(fs::file_size(path, ignored)) / frames.size();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(frames.size()) * state.iterations(), benchmark::Counter::kIsRate);
  fs::remove(path, ignored);
}

void BM_ExampleProduction(benchmark::State& state, const char* type) {
  const fs::path example = fs::path(SKELVANE_SOURCE_DIR) / "examples" / "production";
  const fs::path dir = fs::temp_directory_path() / (std::string("skelvane_movie_bench_") + type);
  fs::remove_all(dir);
  fs::create_directories(dir / "plugins");
  fs::copy_file(fs::path(SKELVANE_BINARY_DIR) / "skelvane_plugin.so", dir / "plugins" / "skelvane_plugin.so");
  for (auto _ : state) {
    fs::remove_all(dir / "project");
    std::ostringstream out, err;
    if (host::app::RunProduce({"produce", (example / "network.txt").string(), "--project", (dir / "project").string(),
                               "--world", (example / "city.obj").string(), "--hide-rails", "--movie", type, "--quiet",
                               "--plugins", (dir / "plugins").string()},
                              out, err) != 0) {
      state.SkipWithError(("produce failed: " + out.str() + err.str()).c_str());
      break;
    }
  }
  uintmax_t bytes = 0;
  int movies = 0;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir / "project" / "Img", error)) {
    bytes += entry.file_size();
    ++movies;
  }
  state.counters["movies"] = movies;
  state.counters["bytes_per_movie"] = movies ? static_cast<double>(bytes) / movies : 0;
  state.counters["all_MB"] = static_cast<double>(bytes) / (1 << 20);
  fs::remove_all(dir);
}

// Registered by name, as BM_Encode/mp4/1280x720.
const bool registered = [] {
  for (const auto& [width, height] : {std::pair{320, 240}, std::pair{1280, 720}})
    for (const char* type : {"flc", "mp4", "webm"})
      benchmark::RegisterBenchmark(
          ("BM_Encode/" + std::string(type) + "/" + std::to_string(width) + "x" + std::to_string(height)).c_str(),
          BM_Encode, type, width, height)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
  for (const char* type : {"flc", "fli", "avi", "mp4", "webm"})
    benchmark::RegisterBenchmark(("BM_ExampleProduction/" + std::string(type)).c_str(), BM_ExampleProduction, type)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
  return true;
}();

}  // namespace
