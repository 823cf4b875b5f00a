// Our rasterizer side by side with Mesa's off-screen software renderer, on views exported by
// `render_bench --export DIR` or by the host script line `render export BASE`: frames per second of both,
// and how far their images differ.
//
//   osmesa_bench --scene BASE [--mesa-threads N] [benchmark flags]
//       times both renderers over every frame of BASE.obj / BASE_camera.txt (ours on one core and on all;
//       Mesa with N rasterizer threads, default 0: all its work on the calling thread)
//   osmesa_bench --scene BASE --compare OUTDIR
//       renders every frame with both, prints per frame how many pixels differ (and how many of those lie
//       away from any edge of our image), and writes frame 0 of each and their difference as PPM files
//
// Mesa gets the same triangles, each in the colour our flat shading gives it, the same projection (the
// horizontal field of view, the pixel aspect, pixel centres at +0.5), a 24-bit depth buffer and the exported
// far plane. Its near plane is moved out to 90% of the nearest vertex in front of the camera (never nearer
// than the exported one), since a 24-bit depth buffer cannot hold the range our reciprocal depth does.
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "host/render/frame_renderer.h"
#include "host/render/model_import.h"

namespace {

using namespace host;

constexpr double kPi = 3.14159265358979323846;

struct Views {
  int width = 0, height = 0;
  float pixelAspect = 1;
  PixelColor background = 0;
  std::vector<FrameScene> frames;  // our renderer's input, manual clip at the exported planes
};

// The camera file of an export; false with the reason.
bool ReadCameras(const std::string& path, Views* views, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "can't open " + path;
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "size") {
      words >> views->width >> views->height;
    } else if (word == "pixel_aspect") {
      words >> views->pixelAspect;
    } else if (word == "background") {
      unsigned r = 0, g = 0, b = 0;
      words >> r >> g >> b;
      views->background = RGBColor(r, g, b);
    } else if (word == "frame") {
      size_t index;
      double fov;
      FrameScene frame;
      words >> index >> fov >> frame.nearClip >> frame.farClip;
      float m[12];
      for (float& v : m) words >> v;
      if (!words || index != views->frames.size()) {
        *error = "a frame line that can't be read: " + line;
        return false;
      }
      frame.fov = static_cast<float>(fov * kPi / 180);
      frame.manualClip = true;
      frame.cameraTM = Matrix3(Point3(m[0], m[1], m[2]), Point3(m[3], m[4], m[5]), Point3(m[6], m[7], m[8]),
                               Point3(m[9], m[10], m[11]));
      views->frames.push_back(frame);
    }
  }
  if (views->width < 1 || views->height < 1 || views->width > 8192 || views->height > 8192 || views->frames.empty()) {
    *error = "no size or no frames in " + path;
    return false;
  }
  return true;
}

bool LoadViews(const std::string& base, Views* views, std::string* error) {
  if (!ReadCameras(base + "_camera.txt", views, error)) return false;
  std::vector<ImportedMesh> meshes;
  if (!ReadModelFile(base + ".obj", ModelUpAxis::AsStored, &meshes, error)) return false;
  std::vector<RenderItem> items;
  for (ImportedMesh& m : meshes)
    items.push_back(MakeRenderItem(std::make_shared<const Mesh>(std::move(m.mesh)), Matrix3(), m.colour, m.name));
  for (FrameScene& frame : views->frames) frame.items = items;
  return true;
}

RenderOptions OptionsOf(const Views& views, int threads) {
  RenderOptions options;
  options.width = views.width;
  options.height = views.height;
  options.pixelAspect = views.pixelAspect;
  options.background = views.background;
  options.threads = threads;
  return options;
}

// Mesa's side: one display list of coloured triangles, drawn once per frame.
class MesaRenderer {
 public:
  explicit MesaRenderer(const Views& views) : views_(views) {
    pixels_.resize(static_cast<size_t>(views.width) * views.height);
    context_ = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (!context_ || !OSMesaMakeCurrent(context_, pixels_.data(), GL_UNSIGNED_BYTE, views.width, views.height)) return;
    OSMesaPixelStore(OSMESA_Y_UP, 0);  // row 0 of the buffer is the top of the image, as in ours
    glViewport(0, 0, views.width, views.height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glShadeModel(GL_FLAT);
    glClearColor(RedOf(views.background) / 255.0f, GreenOf(views.background) / 255.0f,
                 BlueOf(views.background) / 255.0f, 1.0f);
    list_ = glGenLists(1);
    glNewList(list_, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    for (const RenderItem& item : views.frames[0].items) {
      const Mesh& mesh = *item.mesh;
      for (const Face& f : mesh.faces) {
        const Point3 a = mesh.verts[f.v[0]], b = mesh.verts[f.v[1]], c = mesh.verts[f.v[2]];
        const Point3 normal = CrossProd(b - a, c - a);
        const float length = Length(normal);
        if (!(length > 0)) continue;
        const PixelColor shade = ShadeFlat(item.colour, DotProd(normal, kWorldLightDirection) / length);
        glColor3ub(RedOf(shade), GreenOf(shade), BlueOf(shade));
        glVertex3f(a.x, a.y, a.z);
        glVertex3f(b.x, b.y, b.z);
        glVertex3f(c.x, c.y, c.z);
      }
    }
    glEnd();
    glEndList();
    renderer_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    for (const FrameScene& frame : views.frames) {
      const Point3 z = Unit(frame.cameraTM.GetRow(2)), eye = frame.cameraTM.GetRow(3);
      double nearest = frame.farClip;
      for (const RenderItem& item : frame.items)
        for (const Point3& v : item.mesh->verts) {
          const double depth = -DotProd(v - eye, z);
          if (depth > frame.nearClip) nearest = std::min(nearest, depth);
        }
      nearClips_.push_back(std::max<double>(frame.nearClip, 0.9 * nearest));
    }
    ready_ = true;
  }
  ~MesaRenderer() {
    if (context_) OSMesaDestroyContext(context_);
  }
  bool Ready() const { return ready_; }
  const std::string& Name() const { return renderer_; }

  // Frame `index` of the views into the buffer.
  void Render(size_t index) {
    const FrameScene& frame = views_.frames[index];
    const Point3 x = Unit(frame.cameraTM.GetRow(0)), y = Unit(frame.cameraTM.GetRow(1)),
                 z = Unit(frame.cameraTM.GetRow(2)), eye = frame.cameraTM.GetRow(3);
    const double nearClip = nearClips_[index];
    const double right = nearClip * std::tan(frame.fov / 2);
    const double top = right * views_.height / (views_.width * views_.pixelAspect);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-right, right, -top, top, nearClip, frame.farClip);
    const GLfloat view[16] = {
        x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -DotProd(eye, x), -DotProd(eye, y), -DotProd(eye, z), 1};
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glCallList(list_);
    glFinish();
  }
  // Our packing from the RGBA bytes.
  std::vector<PixelColor> Image() const {
    std::vector<PixelColor> out(pixels_.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = pixels_[i] & 0xffffff;
    return out;
  }

 private:
  static Point3 Unit(const Point3& p) { return p * (1.0f / Length(p)); }

  const Views& views_;
  std::vector<uint32_t> pixels_;  // RGBA bytes: red first, as PixelColor packs it on little-endian machines
  OSMesaContext context_ = nullptr;
  GLuint list_ = 0;
  std::vector<double> nearClips_;  // per frame
  std::string renderer_;
  bool ready_ = false;
};

std::unique_ptr<Views> theViews;
std::unique_ptr<MesaRenderer> theMesa;

void BM_Ours(benchmark::State& state, int threads) {
  const RenderOptions options = OptionsOf(*theViews, threads);
  std::vector<RunLengthFrame> images;
  std::string error;
  for (auto _ : state) {
    if (!RenderFrames(theViews->frames, options, &images, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(images.data());
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(theViews->frames.size()) * state.iterations(),
                                             benchmark::Counter::kIsRate);
}

void BM_Mesa(benchmark::State& state) {
  for (auto _ : state)
    for (size_t f = 0; f < theViews->frames.size(); ++f) theMesa->Render(f);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(theViews->frames.size()) * state.iterations(),
                                             benchmark::Counter::kIsRate);
  state.SetLabel(theMesa->Name());
}

bool WritePpm(const std::string& path, int width, int height, const std::vector<PixelColor>& pixels) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", width, height);
  for (PixelColor c : pixels) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(RedOf(c)), static_cast<unsigned char>(GreenOf(c)),
                                  static_cast<unsigned char>(BlueOf(c))};
    std::fwrite(rgb, 1, 3, file);
  }
  return std::fclose(file) == 0;
}

int Compare(const std::string& outDir) {
  const RenderOptions options = OptionsOf(*theViews, 0);
  std::vector<RunLengthFrame> ours;
  std::string error;
  if (!RenderFrames(theViews->frames, options, &ours, &error)) {
    std::fprintf(stderr, "osmesa_bench: %s\n", error.c_str());
    return 1;
  }
  const int w = theViews->width, h = theViews->height;
  size_t totalDiffering = 0, totalInside = 0;
  std::printf("renderer: %s\nframe differing away_from_edges (of %d pixels)\n", theMesa->Name().c_str(), w * h);
  for (size_t f = 0; f < theViews->frames.size(); ++f) {
    std::vector<PixelColor> mine;
    ExpandFrame(ours[f], &mine);
    theMesa->Render(f);
    const std::vector<PixelColor> mesa = theMesa->Image();
    size_t differing = 0, inside = 0;
    std::vector<PixelColor> diff(mine.size(), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t i = static_cast<size_t>(y) * w + x;
        if (mine[i] == mesa[i]) continue;
        ++differing;
        bool edge = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < w && ny < h && mine[static_cast<size_t>(ny) * w + nx] != mine[i])
              edge = true;
          }
        diff[i] = edge ? RGBColor(255, 255, 0) : RGBColor(255, 0, 0);
        if (!edge) ++inside;
      }
    std::printf("%zu %zu %zu\n", f, differing, inside);
    totalDiffering += differing;
    totalInside += inside;
    if (f == 0 && !outDir.empty()) {
      WritePpm(outDir + "/ours_0.ppm", w, h, mine);
      WritePpm(outDir + "/mesa_0.ppm", w, h, mesa);
      WritePpm(outDir + "/difference_0.ppm", w, h, diff);
    }
  }
  const double pixels = static_cast<double>(w) * h * theViews->frames.size();
  std::printf("all %zu %zu (%.3f%% and %.3f%% of the pixels)\n", totalDiffering, totalInside,
              100.0 * totalDiffering / pixels, 100.0 * totalInside / pixels);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scene, compareDir, mesaThreads = "0";
  bool compare = false;
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--scene" && i + 1 < argc)
      scene = argv[++i];
    else if (arg == "--compare" && i + 1 < argc)
      compare = true, compareDir = argv[++i];
    else if (arg == "--mesa-threads" && i + 1 < argc)
      mesaThreads = argv[++i];
    else
      rest.push_back(argv[i]);
  }
  if (scene.empty()) {
    std::fprintf(stderr,
                 "usage: osmesa_bench --scene BASE [--mesa-threads N] [--compare OUTDIR] [benchmark flags]\n"
                 "  BASE: an export, e.g. DIR/world after render_bench --export DIR\n");
    return 2;
  }
  // Mesa's software rasterizer takes its thread count from the environment when its first context is made.
  setenv("LP_NUM_THREADS", mesaThreads.c_str(), 1);
  theViews = std::make_unique<Views>();
  std::string error;
  if (!LoadViews(scene, theViews.get(), &error)) {
    std::fprintf(stderr, "osmesa_bench: %s\n", error.c_str());
    return 1;
  }
  theMesa = std::make_unique<MesaRenderer>(*theViews);
  if (!theMesa->Ready()) {
    std::fprintf(stderr, "osmesa_bench: can't make an off-screen Mesa context\n");
    return 1;
  }
  if (compare) return Compare(compareDir);

  benchmark::RegisterBenchmark("BM_Ours/one_core", BM_Ours, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("BM_Ours/all_cores", BM_Ours, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark(("BM_Mesa/lp_threads:" + mesaThreads).c_str(), BM_Mesa)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
