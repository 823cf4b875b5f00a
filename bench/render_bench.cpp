// The host's renderer at 320 x 240 on a terrain of about 100 000 triangles, a city of about as many and
// the markers and tubes of a route network, and the movie encoder's bytes per frame for a camera flying
// straight across the terrain. The figures are named as osmesa_bench names them:
//
//   BM_Rasterizer/SCENE/one_core     the view, clearing, culling and drawing of each frame, one core
//   BM_Frames/SCENE/all_cores        RenderFrames on every core: the rasterizer and the run-length frame,
//                                    a frame per core at a time
//   BM_OneFrame/SCENE/SIZE/CORES     RenderFrames of one frame of the flight alone, at 320x240 or 1280x960,
//                                    on one core or on every core (the frame drawn in bands of rows)
//   BM_EncodeStraightFlight/TYPE     the palette and the encoding of finished frames into a movie file
//
//   render_bench [benchmark flags]   runs the benchmarks
//   render_bench --export DIR        writes the scenes and their cameras (OBJ + MTL + camera text files)
//                                    for comparison with other renderers
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "host/render/frame_renderer.h"
#include "host/render/movie_file.h"
#include "host/render/view_export.h"
#include "plugin/objects/marker_mesh.h"
#include "plugin/trajectory/rail_trajectory.h"
#include "plugin/trajectory/rail_tube.h"

using namespace skelvane;

namespace {

using namespace host;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr float kFov = 0.785398f;  // 45 degrees
constexpr int kFrames = 48;

struct Part {
  std::string name;
  WireColor colour;
  std::shared_ptr<Mesh> mesh;
  Matrix3 placed;  // where the mesh stands in the world
};

struct BenchScene {
  std::vector<Part> parts;
  std::vector<Matrix3> cameras;  // one per frame
};

Point3 Unit(const Point3& p) { return p * (1.0f / Length(p)); }

Matrix3 LookAt(const Point3& eye, const Point3& target) {
  const Point3 forward = Unit(target - eye);
  const Point3 right = Unit(CrossProd(forward, Point3(0, 0, 1)));
  return Matrix3(right, CrossProd(right, forward), -forward, eye);
}

float TerrainHeight(float x, float y) {
  return 12.0f * std::sin(x / 60.0f) * std::cos(y / 45.0f) + 4.0f * std::sin(x / 13.0f + y / 17.0f);
}

// A height field of 224 x 224 quads (100 352 triangles) over 1000 x 1000 units, in five colour bands.
BenchScene World() {
  BenchScene scene;
  const WireColor bands[] = {RGBColor(40, 90, 200), RGBColor(210, 200, 120), RGBColor(60, 160, 60),
                             RGBColor(120, 110, 90), RGBColor(240, 240, 250)};
  for (int b = 0; b < 5; ++b)
    scene.parts.push_back({"Band" + std::to_string(b), bands[b], std::make_shared<Mesh>(), Matrix3()});
  const int n = 224;
  const float step = 1000.0f / n;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const float x0 = -500 + i * step, y0 = -500 + j * step;
      const Point3 p[4] = {{x0, y0, TerrainHeight(x0, y0)},
                           {x0 + step, y0, TerrainHeight(x0 + step, y0)},
                           {x0 + step, y0 + step, TerrainHeight(x0 + step, y0 + step)},
                           {x0, y0 + step, TerrainHeight(x0, y0 + step)}};
      const float mid = (p[0].z + p[2].z) / 2;
      const int band = std::clamp(static_cast<int>((mid + 16.0f) / 6.4f), 0, 4);
      Mesh& mesh = *scene.parts[band].mesh;
      const uint32_t base = static_cast<uint32_t>(mesh.verts.size());
      for (const Point3& q : p) mesh.verts.push_back(q);
      Face a, c;
      a.setVerts(base, base + 1, base + 2);
      c.setVerts(base, base + 2, base + 3);
      mesh.faces.push_back(a);
      mesh.faces.push_back(c);
    }
  }
  // A straight flight low over the ground, looking ahead and a little down.
  for (int f = 0; f < kFrames; ++f) {
    const Point3 eye(-400.0f + 800.0f * f / kFrames, -250.0f, 40.0f);
    scene.cameras.push_back(LookAt(eye, eye + Point3(100, 30, -20)));
  }
  return scene;
}

// A city of 20 x 20 blocks, one building each, of 4 to 12 storeys, the facades divided into window bays
// (about 100 000 triangles) on a ground, seen from a camera flying down a street between them. As in an
// imported city, every side and roof of a building is a mesh of its own, and so is every tile of the
// ground: 2 256 meshes in four colours and the ground's.
BenchScene City() {
  BenchScene scene;
  const WireColor facades[] = {RGBColor(170, 80, 60), RGBColor(190, 185, 170), RGBColor(90, 130, 180),
                               RGBColor(200, 160, 80)};
  auto part = [&scene](const std::string& name, WireColor colour) -> Mesh& {
    scene.parts.push_back({name, colour, std::make_shared<Mesh>(), Matrix3()});
    return *scene.parts.back().mesh;
  };
  auto quad = [](Mesh* mesh, const Point3& corner, const Point3& u, const Point3& v) {
    const uint32_t base = static_cast<uint32_t>(mesh->verts.size());
    mesh->verts.insert(mesh->verts.end(), {corner, corner + u, corner + u + v, corner + v});
    Face a, b;
    a.setVerts(base, base + 1, base + 2);
    b.setVerts(base, base + 2, base + 3);
    mesh->faces.push_back(a);
    mesh->faces.push_back(b);
  };
  const int blocks = 20;
  const float pitch = 40.0f, width = 26.0f, storey = 3.5f;
  const int bays = 4;
  for (int j = 0; j < blocks; ++j)
    for (int i = 0; i < blocks; ++i) {
      const int storeys = 4 + (i * 7 + j * 13) % 9;
      const WireColor colour = facades[(i + 3 * j) % 4];
      const std::string name = "Building" + std::to_string(j * blocks + i);
      const Point3 o(-400.0f + pitch * i, -400.0f + pitch * j, 0);
      const float h = storeys * storey, bay = width / bays;
      // The four sides, each bays x storeys quads, and the roof.
      const Point3 corners[4] = {o, o + Point3(width, 0, 0), o + Point3(width, width, 0), o + Point3(0, width, 0)};
      for (int side = 0; side < 4; ++side) {
        Mesh& mesh = part(name + "_side" + std::to_string(side), colour);
        const Point3 along = (corners[(side + 1) % 4] - corners[side]) * (1.0f / bays);
        for (int s = 0; s < storeys; ++s)
          for (int b = 0; b < bays; ++b)
            quad(&mesh, corners[side] + along * static_cast<float>(b) + Point3(0, 0, s * storey), along,
                 Point3(0, 0, storey));
      }
      Mesh& roof = part(name + "_roof", colour);
      for (int b = 0; b < bays; ++b)
        for (int c = 0; c < bays; ++c)
          quad(&roof, o + Point3(b * bay, c * bay, h), Point3(bay, 0, 0), Point3(0, bay, 0));
    }
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i)
      quad(&part("Ground" + std::to_string(j * 16 + i), RGBColor(70, 75, 70)),
           Point3(-420.0f + 52.5f * i, -420.0f + 52.5f * j, 0), Point3(52.5f, 0, 0), Point3(0, 52.5f, 0));
  // Down the street between the 9th and 10th rows of blocks, at the height of the third storey, looking
  // ahead and a little across.
  for (int f = 0; f < kFrames; ++f) {
    const Point3 eye(-420.0f + 760.0f * f / kFrames, -400.0f + pitch * 9 + width + 7, 10.0f);
    scene.cameras.push_back(LookAt(eye, eye + Point3(100, 10, -6)));
  }
  return scene;
}

void AddBox(Mesh* mesh, const Point3& centre, float half) {
  const uint32_t base = static_cast<uint32_t>(mesh->verts.size());
  for (int i = 0; i < 8; ++i)
    mesh->verts.push_back(centre + Point3((i & 1) ? half : -half, (i & 2) ? half : -half, (i & 4) ? half : -half));
  static const uint32_t sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : sides) {
    Face a, b;
    a.setVerts(base + q[0], base + q[1], base + q[2]);
    b.setVerts(base + q[2], base + q[3], base + q[0]);
    mesh->faces.push_back(a);
    mesh->faces.push_back(b);
  }
}

GatePassSnapshot GateAt(int i, int j) {
  GatePassSnapshot g;
  std::snprintf(g.name, sizeof g.name, "Gate%02d", j * 5 + i);
  g.x = -200.0f + 100.0f * i;
  g.y = -150.0f + 100.0f * j;
  g.z = 10.0f + 5.0f * ((i + j) % 3);
  g.yaw = 15.0f * ((i * 3 + j) % 5 - 2);
  g.speed = 50;
  g.tensionBackward = g.tensionForward = 1;
  g.displaySize = 6;
  return g;
}

// The Rail's tube from the plug-in's own curve and tube builders.
void AddRail(Mesh* rails, const GatePassSnapshot& from, const GatePassSnapshot& to, float bend) {
  GatePassSnapshot pass = from;
  std::snprintf(pass.name, sizeof pass.name, "Pass");
  pass.x = (from.x + to.x) / 2 + bend;
  pass.y = (from.y + to.y) / 2 + bend;
  pass.z = (from.z + to.z) / 2 + 3;
  RailCurveParams params;
  params.toForward = true;
  std::unique_ptr<Trajectory> curve = BuildRailTrajectoryFromSnapshots(from, to, {pass}, params, 50.0f);
  Mesh tube;
  if (!curve || !BuildRailTube(tube, *curve)) return;
  const uint32_t base = static_cast<uint32_t>(rails->verts.size());
  rails->verts.insert(rails->verts.end(), tube.verts.begin(), tube.verts.end());
  for (Face f : tube.faces) {
    for (uint32_t& v : f.v) v += base;
    rails->faces.push_back(f);
  }
}

// An example network: a grid of 5 x 4 Gates (the plug-in's markers) joined by Rails through one Pass each
// (the plug-in's tubes), over a ground box.
BenchScene Network() {
  BenchScene scene;
  auto marker = std::make_shared<Mesh>(), rails = std::make_shared<Mesh>(), ground = std::make_shared<Mesh>();
  BuildMarkerMesh(*marker, 6.0f, kGateMarkerLength);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 5; ++i) {
      if (i < 4) AddRail(rails.get(), GateAt(i, j), GateAt(i + 1, j), 15.0f * ((i + j) % 3 - 1));
      if (j < 3) AddRail(rails.get(), GateAt(i, j), GateAt(i, j + 1), 10.0f * ((i * j) % 3 - 1));
    }
  AddBox(ground.get(), Point3(0, 0, -500), 495.0f);
  scene.parts = {{"Rails", RGBColor(60, 140, 230), rails, Matrix3()},
                 {"Ground", RGBColor(90, 120, 70), ground, Matrix3()}};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 5; ++i) {
      const GatePassSnapshot g = GateAt(i, j);
      Matrix3 placed;
      placed.PreRotateZ(g.yaw * 3.14159265f / 180.0f);
      placed.SetTrans(Point3(g.x, g.y, g.z));
      scene.parts.push_back({g.name, RGBColor(230, 60, 40), marker, placed});
    }
  for (int f = 0; f < kFrames; ++f) {
    // Over the network, looking across it.
    const Point3 eye(-300.0f + 200.0f * f / kFrames, -280.0f, 120.0f);
    scene.cameras.push_back(LookAt(eye, eye + Point3(100, 90, -55)));
  }
  return scene;
}

// The scene's meshes are prepared once, as a capture does, and shared by every frame.
std::vector<FrameScene> Frames(const BenchScene& scene) {
  std::vector<RenderItem> items;
  for (const Part& part : scene.parts) items.push_back(MakeRenderItem(part.mesh, part.placed, part.colour, part.name));
  const std::shared_ptr<const RenderWorld> world = MakeRenderWorld(std::move(items));
  std::vector<FrameScene> frames;
  for (const Matrix3& camera : scene.cameras) {
    FrameScene frame;
    frame.cameraTM = camera;
    frame.fov = kFov;
    frame.world = world;
    frames.push_back(frame);
  }
  return frames;
}

size_t Triangles(const BenchScene& scene) {
  size_t n = 0;
  for (const Part& p : scene.parts) n += p.mesh->faces.size();
  return n;
}

void FramesPerSecond(benchmark::State& state, const BenchScene& scene, size_t frames) {
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(frames) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["triangles"] = static_cast<double>(Triangles(scene));
}

RenderOptions Options(int threads) {
  RenderOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.threads = threads;
  return options;
}

void BM_Rasterizer(benchmark::State& state, const BenchScene* scene) {
  const std::vector<FrameScene> frames = Frames(*scene);
  const RenderOptions options = Options(1);
  Rasterizer rasterizer;
  FrameImage image;
  std::string error;
  for (auto _ : state)
    for (const FrameScene& frame : frames) {
      if (!RenderFrame(frame, options, &rasterizer, &image, &error)) state.SkipWithError(error.c_str());
      benchmark::DoNotOptimize(image.colour.data());
    }
  FramesPerSecond(state, *scene, frames.size());
}

// RenderFrames of the frames once per iteration of the benchmark.
void RenderEveryIteration(benchmark::State& state, const std::vector<FrameScene>& frames,
                          const RenderOptions& options) {
  std::vector<RunLengthFrame> images;
  std::string error;
  for (auto _ : state) {
    if (!RenderFrames(frames, options, &images, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(images.data());
  }
}

void BM_Frames(benchmark::State& state, const BenchScene* scene) {
  const std::vector<FrameScene> frames = Frames(*scene);
  const RenderOptions options = Options(0);
  RenderEveryIteration(state, frames, options);
  FramesPerSecond(state, *scene, frames.size());
  state.counters["threads"] = std::thread::hardware_concurrency();
}

void BM_OneFrame(benchmark::State& state, const BenchScene* scene, int width, int height, int threads) {
  const std::vector<FrameScene> frames = {Frames(*scene)[kFrames / 2]};
  RenderOptions options = Options(threads);
  options.width = width;
  options.height = height;
  RenderEveryIteration(state, frames, options);
  FramesPerSecond(state, *scene, frames.size());
}

// The scenes are made once, when the benchmarks are registered.
const BenchScene& SceneNamed(const std::string& name) {
  static const BenchScene world = World(), city = City(), network = Network();
  return name == "world" ? world : name == "city" ? city : network;
}

void RegisterRenderBenchmarks() {
  for (const char* name : {"world", "city", "network"}) {
    const BenchScene* scene = &SceneNamed(name);
    // One core is timed by processor time, so that the figure holds on a machine that others share.
    benchmark::RegisterBenchmark((std::string("BM_Rasterizer/") + name + "/one_core").c_str(), BM_Rasterizer, scene)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark((std::string("BM_Frames/") + name + "/all_cores").c_str(), BM_Frames, scene)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  for (const char* name : {"world", "city"})
    for (const auto& [width, height] : {std::pair{320, 240}, std::pair{1280, 960}})
      for (const auto& [cores, threads] : {std::pair{"one_core", 1}, std::pair{"all_cores", 0}}) {
        const std::string figure = std::string("BM_OneFrame/") + name + "/" + std::to_string(width) + "x" +
                                   std::to_string(height) + "/" + cores;
        benchmark::RegisterBenchmark(figure.c_str(), BM_OneFrame, &SceneNamed(name), width, height, threads)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
}

void BM_EncodeStraightFlight(benchmark::State& state, const char* extension, int aviBits) {
  static const std::vector<RunLengthFrame> images = [] {
    RenderOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.background = RGBColor(150, 190, 230);
    std::vector<RunLengthFrame> out;
    std::string error;
    RenderFrames(Frames(World()), options, &out, &error);
    return out;
  }();
  MovieFormat format;
  format.width = kWidth;
  format.height = kHeight;
  format.aviBitsPerPixel = aviBits;
  const std::string path =
      (std::filesystem::temp_directory_path() / ("skelvane_bench_movie." + std::string(extension))).string();
  std::string error;
  for (auto _ : state)
    if (!WriteMovie(path, format, images, &error)) state.SkipWithError(error.c_str());
  state.counters["bytes_per_frame"] =
      static_cast<double>(std::filesystem::file_size(path)) / static_cast<double>(images.size());
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(images.size()) * state.iterations(), benchmark::Counter::kIsRate);
  std::filesystem::remove(path);
}
BENCHMARK_CAPTURE(BM_EncodeStraightFlight, flc, "flc", 24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EncodeStraightFlight, fli, "fli", 24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EncodeStraightFlight, avi8, "avi", 8)->Unit(benchmark::kMillisecond);

// The scene as an OBJ with its colours, and its views (see ExportViews).
bool Export(const BenchScene& scene, const std::filesystem::path& dir, const std::string& name) {
  RenderOptions options;
  options.width = kWidth;
  options.height = kHeight;
  std::string error;
  if (ExportViews(Frames(scene), options, (dir / name).string(), &error)) return true;
  std::fprintf(stderr, "render_bench: %s\n", error.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--export") {
    const std::filesystem::path dir = argv[2];
    std::error_code code;
    std::filesystem::create_directories(dir, code);
    if (!Export(World(), dir, "world") || !Export(City(), dir, "city") || !Export(Network(), dir, "network")) {
      std::fprintf(stderr, "render_bench: can't write the scenes into %s\n", argv[2]);
      return 1;
    }
    std::printf("wrote world, city and network (.obj, .mtl and _camera.txt) to %s\n", argv[2]);
    return 0;
  }
  RegisterRenderBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
