// Our renderer side by side with Mesa's off-screen software renderer, on views exported by
// `render_bench --export DIR` or by the host script line `render export BASE`.
//
//   osmesa_bench --scene BASE [--mesa-threads N] [--no-all-cores] [--wall-time] [benchmark flags]
//       one run, four figures over every frame of BASE.obj / BASE_camera.txt, the first three in frames
//       per second of the process's processor time (of the clock with --wall-time):
//         BM_Rasterizer          ours, one core: the view, clearing, culling and drawing of each frame
//         BM_MovieFrame          ours, one core: the host's whole path to a movie, from a scene of the
//                                model with a keyed camera: capture, rasterizer, run-length frames, palette
//                                and FLIC encoding into a file, movie after movie
//         BM_Mesa/lit, /unlit    Mesa with N rasterizer threads (default 0: all its work on the calling
//                                thread), lit as ours is, and with no lighting at all
//         all cores              ours with a frame per core against as many single-threaded Mesa
//                                processes at once (lit), frames per second in total; and ours on the
//                                movie path, movie after movie, each movie on every core
//   osmesa_bench --scene BASE --compare OUTDIR
//       renders every frame with both, prints per frame how many pixels differ, how many of those lie
//       away from any edge of our image and how many of those differ by more than one colour step, and
//       writes frame 0 of each and their difference as PPM files into OUTDIR (made when missing); once
//       with Mesa given each face's normal as ours makes it and our rounding of the shade, so that only
//       the rasterizers differ, and once lit as timed
//
// Both sides get the same data: each mesh's vertices once and its faces as indices (Mesa through vertex
// and index buffers and glDrawElements), one colour per mesh, the same projection (the horizontal field
// of view, the pixel aspect, pixel centres at +0.5) and the same near and far planes. Mesa lights each
// fragment with its face's normal from the derivatives of its position, the light and the formula ours
// uses per face, and both sides of a face alike. The near plane of both is 90% of the nearest that any
// face comes inside any frame's view (never nearer than the exported one), since Mesa's 24-bit depth
// buffer cannot hold the range our reciprocal depth does. Mesa's shaders are compiled and its buffers filled before
// timing.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "host/core/camera_object.h"
#include "host/core/host_interface.h"
#include "host/render/frame_renderer.h"
#include "host/render/mesh_object.h"
#include "host/render/model_import.h"
#include "host/render/scene_import.h"
#include "host/render/scene_render.h"
#include "host/render/view_clipping.h"

namespace {

using namespace host;

constexpr double kPi = 3.14159265358979323846;

struct Views {
  std::string base;
  int width = 0, height = 0;
  float pixelAspect = 1;
  PixelColor background = 0;
  float fov = 0;
  float nearClip = 0, farClip = 0;  // shared by every frame and both renderers
  std::vector<FrameScene> frames;   // our renderer's input, clipped manually at those planes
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
  for (const FrameScene& frame : views->frames)
    if (frame.fov != views->frames[0].fov) {
      *error = "the frames of " + path + " differ in their field of view";
      return false;
    }
  return true;
}

Point3 Unit(const Point3& p) { return p * (1.0f / Length(p)); }

// The model read in place of BASE.obj (--model), and whether its meshes without a texture get the
// procedural one (--dress).
std::string theModel;
bool theDress = false;

// Per vertex, the mean of the normals of the faces that use it, weighted by their areas.
std::vector<Point3> AveragedNormals(const Mesh& mesh) {
  std::vector<Point3> normals(mesh.verts.size(), Point3(0, 0, 0));
  for (const Face& f : mesh.faces) {
    if (f.v[0] >= mesh.verts.size() || f.v[1] >= mesh.verts.size() || f.v[2] >= mesh.verts.size()) continue;
    const Point3 n = CrossProd(mesh.verts[f.v[1]] - mesh.verts[f.v[0]], mesh.verts[f.v[2]] - mesh.verts[f.v[0]]);
    for (uint32_t v : f.v) normals[v] = normals[v] + n;
  }
  for (Point3& n : normals) {
    const float length = Length(n);
    n = length > 0 && std::isfinite(length) ? n * (1.0f / length) : Point3(0, 0, 1);
  }
  return normals;
}

// Bricks of two shades with mortar between them, 256 texels square.
std::shared_ptr<const MipmappedTexture> ProceduralTexture() {
  TextureImage image;
  image.width = image.height = 256;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const int row = y / 32, shifted = x + (row % 2) * 32;
      const bool mortar = y % 32 < 3 || shifted % 64 < 3;
      const unsigned tone = 160 + ((shifted / 64 + row) % 3) * 40 + ((x * 7 + y * 13) % 17);
      image.texels.push_back(mortar ? 0xffb0b0b0u : (0xff000000u | tone | ((tone * 3 / 5) << 8) | ((tone / 3) << 16)));
    }
  return std::make_shared<const MipmappedTexture>(MakeMipmaps(std::move(image)));
}

// The surface an imported mesh is shaded with: its own normals (else averaged ones) and its texture
// (else, dressed, the procedural one on coordinates taken along the axis its vertex faces most).
std::shared_ptr<const MeshSurface> SurfaceFor(const ImportedMesh& m, float repeatsPerUnit) {
  static const std::shared_ptr<const MipmappedTexture> procedural = ProceduralTexture();
  auto surface = std::make_shared<MeshSurface>();
  surface->normals = m.normals.empty() ? AveragedNormals(m.mesh) : m.normals;
  if (m.texture) {
    surface->texture = std::make_shared<const MipmappedTexture>(MakeMipmaps(*m.texture));
    surface->uv = m.uv;
  } else if (theDress) {
    surface->texture = procedural;
    for (size_t v = 0; v < m.mesh.verts.size(); ++v) {
      const Point3 p = m.mesh.verts[v] * repeatsPerUnit, n = surface->normals[v];
      const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
      const float u = az >= ax && az >= ay ? p.x : ax >= ay ? p.y : p.x;
      const float w = az >= ax && az >= ay ? p.y : p.z;
      surface->uv.insert(surface->uv.end(), {u, w});
    }
  }
  return surface;
}

// A face's unit normal as the host's renderer makes it when it prepares a mesh; none for a face without
// an area, which draws nothing.
Point3 FaceNormal(const Point3& a, const Point3& b, const Point3& c) {
  const Point3 normal = CrossProd(b - a, c - a);
  const float length = Length(normal);
  return length > 0 && std::isfinite(length) ? normal * (1.0f / length) : Point3(0, 0, 1);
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

bool LoadViews(const std::string& base, Views* views, std::string* error) {
  views->base = base;
  if (!ReadCameras(base + "_camera.txt", views, error)) return false;
  std::vector<ImportedMesh> meshes;
  // An export is in the world's coordinates already; a model of its own is turned upright as `import` does.
  if (!ReadModelFile(theModel.empty() ? base + ".obj" : theModel,
                     theModel.empty() ? ModelUpAxis::AsStored : ModelUpAxis::Auto, &meshes, error))
    return false;
  Box3 bounds;
  for (const ImportedMesh& m : meshes) Include(&bounds, m.mesh.getBoundingBox());
  const Point3 extent = bounds.pmax - bounds.pmin;
  const float repeatsPerUnit = 64.0f / std::max({extent.x, extent.y, extent.z, 1e-6f});
  std::vector<RenderItem> items;
  for (ImportedMesh& m : meshes) {
    std::shared_ptr<const MeshSurface> surface = SurfaceFor(m, repeatsPerUnit);
    items.push_back(MakeRenderItem(std::make_shared<const Mesh>(std::move(m.mesh)), Matrix3(), m.colour, m.name));
    items.back().surface = std::move(surface);
  }

  // The nearest any face comes inside any frame's view.
  float exportedNear = views->frames[0].nearClip, far = 0;
  double nearest = INFINITY;
  for (const FrameScene& frame : views->frames) {
    exportedNear = std::min(exportedNear, frame.nearClip);
    far = std::max(far, frame.farClip);
    ViewSetup view;
    if (!MakeFrameView(frame, OptionsOf(*views, 1), &view, error)) return false;
    for (const RenderItem& item : items)
      for (const Face& f : item.mesh->faces) {
        if (f.v[0] >= item.mesh->verts.size() || f.v[1] >= item.mesh->verts.size() || f.v[2] >= item.mesh->verts.size())
          continue;
        Point3 polygon[kMaxClippedVertices], scratch[kMaxClippedVertices];
        for (int k = 0; k < 3; ++k) polygon[k] = view.worldToCamera.PointTransform(item.mesh->verts[f.v[k]]);
        const int count = ClipPolygon(view, kClipAllPlanes, polygon, 3, scratch);
        for (int k = 0; k < count; ++k) nearest = std::min<double>(nearest, -polygon[k].z);
      }
  }
  views->fov = views->frames[0].fov;
  views->nearClip =
      std::isfinite(nearest) ? std::max<float>(exportedNear, static_cast<float>(0.9 * nearest)) : exportedNear;
  views->farClip = far;
  const std::shared_ptr<const RenderWorld> world = MakeRenderWorld(std::move(items));
  for (FrameScene& frame : views->frames) {
    frame.nearClip = views->nearClip;
    frame.farClip = views->farClip;
    frame.world = world;
  }
  return true;
}

enum class Lighting { none, derivatives, faceNormals, textured };

// Mesa's side: per mesh a vertex buffer of its points, an index buffer of its faces and a buffer of the
// faces' normals.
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
    glDisable(GL_CULL_FACE);
    glClearColor(RedOf(views.background) / 255.0f, GreenOf(views.background) / 255.0f,
                 BlueOf(views.background) / 255.0f, 1.0f);
    lit_ = Program(kDerivativeVertex, kDerivativeFragment);
    exact_ = Program(kLitVertex, kLitFragment);
    unlit_ = Program(kUnlitVertex, kUnlitFragment);
    textured_ = Program(kTexturedVertex, kTexturedFragment);
    if (!lit_ || !exact_ || !unlit_ || !textured_) return;
    // Four samples a pixel in a framebuffer of its own, resolved into the off-screen buffer.
    glGenFramebuffers(1, &samples_);
    glBindFramebuffer(GL_FRAMEBUFFER, samples_);
    GLuint targets[2];
    glGenRenderbuffers(2, targets);
    glBindRenderbuffer(GL_RENDERBUFFER, targets[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, views.width, views.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targets[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, targets[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT24, views.width, views.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targets[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      std::fprintf(stderr, "osmesa_bench: no framebuffer of four samples a pixel\n");
      return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (const RenderItem& item : views.frames[0].world->items) {
      const Mesh& mesh = *item.mesh;
      std::vector<GLuint> indices;
      std::vector<GLfloat> normals;
      indices.reserve(mesh.faces.size() * 3);
      normals.reserve(mesh.faces.size() * 4);
      for (const Face& f : mesh.faces)
        if (f.v[0] < mesh.verts.size() && f.v[1] < mesh.verts.size() && f.v[2] < mesh.verts.size()) {
          indices.insert(indices.end(), {f.v[0], f.v[1], f.v[2]});
          const Point3 n = FaceNormal(mesh.verts[f.v[0]], mesh.verts[f.v[1]], mesh.verts[f.v[2]]);
          normals.insert(normals.end(), {n.x, n.y, n.z, 0.0f});
        }
      Buffers b;
      b.colour = item.colour;
      b.count = static_cast<GLsizei>(indices.size());
      glGenBuffers(1, &b.vertices);
      glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.verts.size() * sizeof(Point3)), mesh.verts.data(),
                   GL_STATIC_DRAW);
      glGenBuffers(1, &b.indices);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                   GL_STATIC_DRAW);
      glGenBuffers(1, &b.normals);
      glBindBuffer(GL_TEXTURE_BUFFER, b.normals);
      glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(normals.size() * sizeof(GLfloat)), normals.data(),
                   GL_STATIC_DRAW);
      glGenTextures(1, &b.normalTexture);
      glBindTexture(GL_TEXTURE_BUFFER, b.normalTexture);
      glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, b.normals);
      // The shaded look's data: normals and texture coordinates per vertex, the texture with its mipmaps.
      const MeshSurface* surface = item.surface.get();
      if (surface && surface->NormalsFit(mesh.verts.size())) {
        glGenBuffers(1, &b.vertexNormals);
        glBindBuffer(GL_ARRAY_BUFFER, b.vertexNormals);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(surface->normals.size() * sizeof(Point3)),
                     surface->normals.data(), GL_STATIC_DRAW);
      }
      if (surface && surface->TextureFits(mesh.verts.size())) {
        glGenBuffers(1, &b.uv);
        glBindBuffer(GL_ARRAY_BUFFER, b.uv);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(surface->uv.size() * sizeof(float)), surface->uv.data(),
                     GL_STATIC_DRAW);
        b.texture = TextureOf(*surface->texture);
      }
      meshes_.push_back(b);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    renderer_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // The shaders are compiled for their first draw: done here, not in the timed loop.
    Render(0, Lighting::textured);
    Render(0, Lighting::derivatives);
    Render(0, Lighting::faceNormals);
    Render(0, Lighting::none);
    ready_ = glGetError() == GL_NO_ERROR;
  }
  ~MesaRenderer() {
    if (context_) OSMesaDestroyContext(context_);
  }
  bool Ready() const { return ready_; }
  const std::string& Name() const { return renderer_; }

  // Frame `index` of the views into the buffer.
  void Render(size_t index, Lighting lighting) {
    const FrameScene& frame = views_.frames[index];
    const Point3 x = Unit(frame.cameraTM.GetRow(0)), y = Unit(frame.cameraTM.GetRow(1)),
                 z = Unit(frame.cameraTM.GetRow(2)), eye = frame.cameraTM.GetRow(3);
    const double nearClip = views_.nearClip;
    const double right = nearClip * std::tan(views_.fov / 2);
    const double top = right * views_.height / (views_.width * views_.pixelAspect);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-right, right, -top, top, nearClip, views_.farClip);
    const GLfloat view[16] = {
        x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -DotProd(eye, x), -DotProd(eye, y), -DotProd(eye, z), 1};
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view);
    if (lighting == Lighting::textured) {
      RenderTextured();
      return;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const bool lit = lighting != Lighting::none;
    const GLuint program = lighting == Lighting::derivatives   ? lit_
                           : lighting == Lighting::faceNormals ? exact_
                                                               : unlit_;
    glUseProgram(program);
    const GLint colour = glGetUniformLocation(program, "colour");
    if (lit) {
      glUniform3f(glGetUniformLocation(program, "light"), kWorldLightDirection.x, kWorldLightDirection.y,
                  kWorldLightDirection.z);
      if (lighting == Lighting::faceNormals) glUniform1i(glGetUniformLocation(program, "normals"), 0);
      glActiveTexture(GL_TEXTURE0);
    }
    for (const Buffers& b : meshes_) {
      glUniform3f(colour, static_cast<float>(RedOf(b.colour)), static_cast<float>(GreenOf(b.colour)),
                  static_cast<float>(BlueOf(b.colour)));
      if (lighting == Lighting::faceNormals) glBindTexture(GL_TEXTURE_BUFFER, b.normalTexture);
      glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
      glVertexPointer(3, GL_FLOAT, 0, nullptr);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
      glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
    }
    glFinish();
  }
  // The shaded look at four samples a pixel: per vertex light, the texture's nearest mipmap level
  // filtered bilinearly, multiplied by the mesh's colour, as ours draws it.
  void RenderTextured() {
    glBindFramebuffer(GL_FRAMEBUFFER, samples_);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(textured_);
    const GLint colour = glGetUniformLocation(textured_, "colour");
    const GLint textured = glGetUniformLocation(textured_, "textured");
    glUniform3f(glGetUniformLocation(textured_, "light"), kWorldLightDirection.x, kWorldLightDirection.y,
                kWorldLightDirection.z);
    glUniform1i(glGetUniformLocation(textured_, "image"), 0);
    glActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_NORMAL_ARRAY);
    for (const Buffers& b : meshes_) {
      if (!b.vertexNormals) continue;
      glUniform3f(colour, static_cast<float>(RedOf(b.colour)), static_cast<float>(GreenOf(b.colour)),
                  static_cast<float>(BlueOf(b.colour)));
      glUniform1i(textured, b.texture ? 1 : 0);
      glBindBuffer(GL_ARRAY_BUFFER, b.vertexNormals);
      glNormalPointer(GL_FLOAT, 0, nullptr);
      if (b.texture) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, b.uv);
        glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
      } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      }
      glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
      glVertexPointer(3, GL_FLOAT, 0, nullptr);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
      glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
    }
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, samples_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, views_.width, views_.height, 0, 0, views_.width, views_.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
  }

  // Our packing from the RGBA bytes.
  std::vector<PixelColor> Image() const {
    std::vector<PixelColor> out(pixels_.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = pixels_[i] & 0xffffff;
    return out;
  }

 private:
  // Lit as ours is, by ShadeFlat's formula (ambient 0.3, the rest by the cosine of the face's normal to
  // the light), in two ways. Timed: the face's normal from the derivatives of the fragment's position, the
  // cheapest per-face lighting of indexed vertices in GL, which is off by a colour step here and there.
  static constexpr const char* kDerivativeVertex =
      "#version 120\n"
      "varying vec3 place;\n"
      "void main() { place = gl_Vertex.xyz; gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }\n";
  static constexpr const char* kDerivativeFragment =
      "#version 120\n"
      "uniform vec3 colour;\n"
      "uniform vec3 light;\n"
      "varying vec3 place;\n"
      "void main() {\n"
      "  vec3 n = cross(dFdx(place), dFdy(place));\n"
      "  float len = length(n);\n"
      "  float c = len > 0.0 ? min(1.0, abs(dot(n, light)) / len) : 1.0;\n"
      "  gl_FragColor = vec4(min(vec3(255.0), colour * (0.3 + 0.7 * c)) / 255.0, 1.0);\n"
      "}\n";
  // Compared: each face's unit normal, made from its points as ours makes it, read by the face's number
  // in its draw, and each channel rounded half up to a whole step as ours is, so that the images differ
  // where the rasterizers do and not where the lighting is estimated (slower on Mesa's side).
  static constexpr const char* kLitVertex =
      "#version 150 compatibility\n"
      "void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }\n";
  static constexpr const char* kLitFragment =
      "#version 150 compatibility\n"
      "uniform vec3 colour;\n"
      "uniform vec3 light;\n"
      "uniform samplerBuffer normals;\n"
      "void main() {\n"
      "  vec3 n = texelFetch(normals, gl_PrimitiveID).xyz;\n"
      "  float c = min(1.0, abs(dot(n, light)));\n"
      "  vec3 shade = floor(min(vec3(255.0), colour * (0.3 + 0.7 * c)) + 0.5);\n"
      "  gl_FragColor = vec4(shade / 255.0, 1.0);\n"
      "}\n";
  static constexpr const char* kTexturedVertex =
      "#version 150 compatibility\n"
      "uniform vec3 light;\n"
      "out float shade;\n"
      "out vec2 st;\n"
      "void main() {\n"
      "  shade = 0.3 + 0.7 * min(1.0, abs(dot(normalize(gl_Normal), light)));\n"
      "  st = gl_MultiTexCoord0.xy;\n"
      "  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
      "}\n";
  // Our texels' rows run from the image's top, where v is 1.
  static constexpr const char* kTexturedFragment =
      "#version 150 compatibility\n"
      "uniform vec3 colour;\n"
      "uniform sampler2D image;\n"
      "uniform int textured;\n"
      "in float shade;\n"
      "in vec2 st;\n"
      "void main() {\n"
      "  vec3 t = textured != 0 ? texture(image, vec2(st.x, 1.0 - st.y)).rgb : vec3(1.0);\n"
      "  gl_FragColor = vec4(min(vec3(255.0), colour * t * shade) / 255.0, 1.0);\n"
      "}\n";
  static constexpr const char* kUnlitVertex =
      "#version 120\n"
      "void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }\n";
  static constexpr const char* kUnlitFragment =
      "#version 120\n"
      "uniform vec3 colour;\n"
      "void main() { gl_FragColor = vec4(colour / 255.0, 1.0); }\n";

  static GLuint Shader(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "osmesa_bench: a shader does not compile: %s\n", log);
    return 0;
  }
  static GLuint Program(const char* vertex, const char* fragment) {
    const GLuint vs = Shader(GL_VERTEX_SHADER, vertex), fs = Shader(GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) return 0;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    return ok ? program : 0;
  }

  // A texture of GL with our levels, sampled from the nearest level bilinearly and repeated, as ours is.
  GLuint TextureOf(const MipmappedTexture& texture) {
    auto known = textures_.find(&texture);
    if (known != textures_.end()) return known->second;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    for (size_t level = 0; level < texture.levels.size(); ++level) {
      const TextureImage& image = texture.levels[level];
      glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, image.texels.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(texture.levels.size()) - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    textures_.emplace(&texture, name);
    return name;
  }

  struct Buffers {
    GLuint vertexNormals = 0, uv = 0, texture = 0;
    GLuint vertices = 0, indices = 0, normals = 0, normalTexture = 0;
    GLsizei count = 0;
    WireColor colour = 0;
  };

  const Views& views_;
  std::vector<uint32_t> pixels_;  // RGBA bytes: red first, as PixelColor packs it on little-endian machines
  OSMesaContext context_ = nullptr;
  GLuint lit_ = 0, exact_ = 0, unlit_ = 0, textured_ = 0, samples_ = 0;
  std::map<const MipmappedTexture*, GLuint> textures_;
  std::vector<Buffers> meshes_;
  std::string renderer_;
  bool ready_ = false;
};

// The host's scene of the views: the model imported (a mesh node per mesh), a camera keyed at every frame
// and clipping automatically as `skelvane run` has it, and render settings that save a FLIC movie. Its
// renders keep the world's prepared meshes from one to the next, as the host's renderer does; each render
// still captures its world and compares its meshes.
class MovieScene {
 public:
  // Shaded: the shaded look at four samples a pixel into a 24-bit AVI movie, the meshes with the surfaces
  // the views give them (as an import of a textured model makes them).
  MovieScene(const Views& views, int threads, bool shaded = false)
      : output_(std::filesystem::temp_directory_path() / ("osmesa_bench_" + std::to_string(getpid()) + "_" +
                                                          std::to_string(threads) + (shaded ? ".avi" : ".flc"))) {
    std::vector<SceneNode*> nodes;
    if (shaded) {
      for (const RenderItem& item : views.frames[0].world->items) {
        SceneNode* node = host_.CreateObjectNode(new MeshObject(*item.mesh, item.surface));
        node->SetWireColor(item.colour);
      }
      job_.look.kind = LookKind::Shaded;
      job_.look.samples = 4;
      job_.look.sky = SkyChoice::Off;  // Mesa's side draws none
    } else if (!ImportModel(host_, theModel.empty() ? views.base + ".obj" : theModel,
                            theModel.empty() ? ModelUpAxis::AsStored : ModelUpAxis::Auto, &nodes, &error_)) {
      return;
    }
    auto* camera = new HostCameraObject();
    // Clipped as `skelvane run` clips it: by planes around the world, which each frame finds.
    camera->SetFOV(0, views.fov);
    job_.camera = host_.CreateObjectNode(camera);
    const int ticks = host_.TicksPerFrame();
    host_.SetAnimateMode(true);
    for (size_t f = 0; f < views.frames.size(); ++f)
      job_.camera->SetNodeTM(static_cast<TimeValue>(f * ticks), views.frames[f].cameraTM);
    host_.SetAnimateMode(false);
    job_.root = host_.GetRootNode();
    job_.settings.timeType = REND_TIMESEGMENT;
    job_.settings.width = views.width;
    job_.settings.height = views.height;
    job_.settings.pixelAspect = views.pixelAspect;
    job_.settings.saveFile = true;
    job_.settings.output.SetName(output_.string().c_str());
    job_.range = Interval(0, static_cast<TimeValue>((views.frames.size() - 1) * ticks));
    job_.ticksPerFrame = ticks;
    job_.background = views.background;
    job_.threads = threads;
    job_.capture = &capture_;
    ready_ = true;
  }
  ~MovieScene() {
    std::error_code ignored;
    std::filesystem::remove(output_, ignored);
  }
  bool Ready() const { return ready_; }
  const std::string& Error() const { return error_; }
  bool Render(std::string* error) { return RenderScene(job_, error); }

 private:
  Host host_;
  SceneCapture capture_;
  SceneRenderJob job_;
  std::filesystem::path output_;
  std::string error_;
  bool ready_ = false;
};

std::unique_ptr<Views> theViews;
std::unique_ptr<MesaRenderer> theMesa;
std::unique_ptr<MovieScene> theMovie, theShadedMovie;

void FramesPerSecond(benchmark::State& state, size_t framesPerIteration) {
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(framesPerIteration) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_Rasterizer(benchmark::State& state) {
  const RenderOptions options = OptionsOf(*theViews, 1);
  Rasterizer rasterizer;
  FrameImage image;
  std::string error;
  for (auto _ : state)
    for (const FrameScene& frame : theViews->frames) {
      if (!RenderFrame(frame, options, &rasterizer, &image, &error)) state.SkipWithError(error.c_str());
      benchmark::DoNotOptimize(image.colour.data());
    }
  FramesPerSecond(state, theViews->frames.size());
}

void BM_MovieFrame(benchmark::State& state, MovieScene* movie) {
  std::string error;
  for (auto _ : state)
    if (!movie->Render(&error)) state.SkipWithError(error.c_str());
  FramesPerSecond(state, theViews->frames.size());
}

// The shaded look at four samples a pixel without a sky, as Mesa's textured figure draws it.
RenderOptions ShadedOptionsOf(const Views& views, int threads) {
  RenderOptions options = OptionsOf(views, threads);
  options.look.shaded = true;
  options.look.samples = 4;
  return options;
}

void BM_Shaded(benchmark::State& state) {
  const RenderOptions options = ShadedOptionsOf(*theViews, 1);
  Rasterizer rasterizer;
  FrameImage image;
  std::string error;
  for (auto _ : state)
    for (const FrameScene& frame : theViews->frames) {
      if (!RenderFrame(frame, options, &rasterizer, &image, &error)) state.SkipWithError(error.c_str());
      benchmark::DoNotOptimize(image.colour.data());
    }
  FramesPerSecond(state, theViews->frames.size());
}

void BM_Mesa(benchmark::State& state, Lighting lighting) {
  for (auto _ : state)
    for (size_t f = 0; f < theViews->frames.size(); ++f) theMesa->Render(f, lighting);
  FramesPerSecond(state, theViews->frames.size());
  state.SetLabel(theMesa->Name());
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A worker process of the all-cores comparison: every frame `passes` times with Mesa (lit) after one
// pass not timed; prints the frames and the seconds.
int MesaWorker(int passes) {
  theMesa->Render(0, Lighting::derivatives);
  const auto start = std::chrono::steady_clock::now();
  size_t frames = 0;
  for (int p = 0; p < passes; ++p)
    for (size_t f = 0; f < theViews->frames.size(); ++f, ++frames) theMesa->Render(f, Lighting::derivatives);
  std::printf("%zu %.6f\n", frames, Seconds(start));
  return 0;
}

// Mesa's frames per second in total over `processes` single-threaded processes started at once.
double MesaProcesses(const char* self, const std::string& base, int processes, int passes) {
  struct Child {
    pid_t pid;
    int out;
  };
  std::vector<Child> children;
  const std::string passText = std::to_string(passes);
  for (int i = 0; i < processes; ++i) {
    int fds[2];
    if (pipe(fds) != 0) break;
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      execl("/proc/self/exe", self, "--scene", base.c_str(), "--mesa-worker", passText.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      break;
    }
    children.push_back({pid, fds[0]});
  }
  double total = 0;
  for (const Child& child : children) {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(child.out, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(child.out);
    int status = 0;
    waitpid(child.pid, &status, 0);
    size_t frames = 0;
    double seconds = 0;
    if (std::sscanf(text.c_str(), "%zu %lf", &frames, &seconds) == 2 && seconds > 0) total += frames / seconds;
  }
  return children.size() == static_cast<size_t>(processes) ? total : 0;
}

// Ours with a frame per core against as many Mesa processes, each figure the median of `runs`.
void AllCores(const char* self, int runs) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // Enough frames that every core has several.
  std::vector<FrameScene> frames;
  while (frames.size() < static_cast<size_t>(cores) * 8)
    frames.insert(frames.end(), theViews->frames.begin(), theViews->frames.end());
  const int passes = std::max(1, static_cast<int>(frames.size() / theViews->frames.size()));
  MovieScene movie(*theViews, cores);
  if (!movie.Ready()) {
    std::fprintf(stderr, "osmesa_bench: %s\n", movie.Error().c_str());
    return;
  }
  std::vector<double> ours, movies, mesa;
  std::vector<RunLengthFrame> images;
  std::string error;
  // The world's meshes prepared by a first render not timed, as a production's first movie does for the
  // others; then at least 16 movies a run, so that a figure is not a few movies' luck.
  if (!movie.Render(&error)) {
    std::fprintf(stderr, "osmesa_bench: %s\n", error.c_str());
    return;
  }
  const int moviePasses = std::max(passes, 16);
  for (int r = 0; r < runs; ++r) {
    auto start = std::chrono::steady_clock::now();
    if (!RenderFrames(frames, OptionsOf(*theViews, cores), &images, &error)) {
      std::fprintf(stderr, "osmesa_bench: %s\n", error.c_str());
      return;
    }
    ours.push_back(static_cast<double>(frames.size()) / Seconds(start));
    // The movie path as a production takes it: movie after movie, each on every core.
    start = std::chrono::steady_clock::now();
    for (int p = 0; p < moviePasses; ++p)
      if (!movie.Render(&error)) {
        std::fprintf(stderr, "osmesa_bench: %s\n", error.c_str());
        return;
      }
    movies.push_back(static_cast<double>(moviePasses * theViews->frames.size()) / Seconds(start));
    mesa.push_back(MesaProcesses(self, theViews->base, cores, passes));
  }
  for (std::vector<double>* figures : {&ours, &movies, &mesa}) std::sort(figures->begin(), figures->end());
  const double o = ours[ours.size() / 2], v = movies[movies.size() / 2], m = mesa[mesa.size() / 2];
  std::printf(
      "all cores (%d): ours %.1f fps, Mesa in %d single-threaded processes %.1f fps (lit per face, by "
      "derivatives), ours / Mesa %.2f; ours movie path %.1f fps, ours / Mesa %.2f\n",
      cores, o, cores, m, m > 0 ? o / m : 0.0, v, m > 0 ? v / m : 0.0);
}

// Ours alone on the movie path on every core, movie after movie for about that many seconds: for a
// profiler, which would otherwise see the rest of the run too.
int MoviesOnly(double seconds) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  MovieScene movie(*theViews, cores);
  std::string error;
  if (!movie.Ready() || !movie.Render(&error)) {
    std::fprintf(stderr, "osmesa_bench: %s%s\n", movie.Error().c_str(), error.c_str());
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  size_t movies = 0;
  for (; Seconds(start) < seconds; ++movies)
    if (!movie.Render(&error)) {
      std::fprintf(stderr, "osmesa_bench: %s\n", error.c_str());
      return 1;
    }
  const double elapsed = Seconds(start);
  std::printf("movie path on %d cores: %zu movies of %zu frames, %.1f fps, %.3f ms a movie\n", cores, movies,
              theViews->frames.size(), static_cast<double>(movies * theViews->frames.size()) / elapsed,
              1000 * elapsed / static_cast<double>(movies));
  return 0;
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

int ChannelStep(PixelColor a, PixelColor b) {
  return std::max({std::abs(static_cast<int>(RedOf(a)) - static_cast<int>(RedOf(b))),
                   std::abs(static_cast<int>(GreenOf(a)) - static_cast<int>(GreenOf(b))),
                   std::abs(static_cast<int>(BlueOf(a)) - static_cast<int>(BlueOf(b)))});
}

// The shaded look at four samples against Mesa's textured figure. Away from edges is away from any edge
// of the flat image (where faces and meshes meet), since a texture changes from pixel to pixel anyway.
int CompareShaded(const std::string& outDir, const std::vector<RunLengthFrame>& flat) {
  std::vector<RunLengthFrame> shaded;
  std::string error;
  if (!RenderFrames(theViews->frames, ShadedOptionsOf(*theViews, 0), &shaded, &error)) {
    std::fprintf(stderr, "osmesa_bench: %s\n", error.c_str());
    return 1;
  }
  const int w = theViews->width, h = theViews->height;
  size_t inside = 0, beyondTwo = 0, beyondEight = 0;
  uint64_t digest = 14695981039346656037u;  // FNV-1a of every frame's pixels: a change of the image shows
  std::printf("shaded, four samples: frame away_from_edges more_than_two_steps more_than_eight_steps\n");
  for (size_t f = 0; f < theViews->frames.size(); ++f) {
    std::vector<PixelColor> edges, mine;
    ExpandFrame(flat[f], &edges);
    ExpandFrame(shaded[f], &mine);
    for (const PixelColor c : mine) digest = (digest ^ c) * 1099511628211u;
    theMesa->Render(f, Lighting::textured);
    const std::vector<PixelColor> mesa = theMesa->Image();
    size_t in = 0, two = 0, eight = 0;
    for (int y = 1; y + 1 < h; ++y)
      for (int x = 1; x + 1 < w; ++x) {
        const size_t i = static_cast<size_t>(y) * w + x;
        bool edge = false;
        for (int dy = -2; dy <= 2 && !edge; ++dy)
          for (int dx = -2; dx <= 2 && !edge; ++dx) {
            const int nx = x + dx, ny = y + dy;
            edge = nx >= 0 && ny >= 0 && nx < w && ny < h && edges[static_cast<size_t>(ny) * w + nx] != edges[i];
          }
        if (edge) continue;
        ++in;
        const int step = ChannelStep(mine[i], mesa[i]);
        two += step > 2;
        eight += step > 8;
      }
    std::printf("%zu %zu %zu %zu\n", f, in, two, eight);
    inside += in;
    beyondTwo += two;
    beyondEight += eight;
    if (f == 0 && (!WritePpm(outDir + "/ours_shaded_0.ppm", w, h, mine) ||
                   !WritePpm(outDir + "/mesa_textured_0.ppm", w, h, mesa))) {
      std::fprintf(stderr, "osmesa_bench: can't write the images into %s\n", outDir.c_str());
      return 1;
    }
  }
  std::printf(
      "all, shaded: of %zu pixels away from edges, %zu differ by more than two steps (%.3f%%), %zu by more "
      "than eight (%.3f%%)\n",
      inside, beyondTwo, inside ? 100.0 * beyondTwo / inside : 0.0, beyondEight,
      inside ? 100.0 * beyondEight / inside : 0.0);
  std::printf("digest of the shaded frames: %016llx\n", static_cast<unsigned long long>(digest));
  return 0;
}

int Compare(const std::string& outDir) {
  std::error_code code;
  std::filesystem::create_directories(outDir, code);
  if (code) {
    std::fprintf(stderr, "osmesa_bench: can't make %s: %s\n", outDir.c_str(), code.message().c_str());
    return 1;
  }
  const RenderOptions options = OptionsOf(*theViews, 0);
  std::vector<RunLengthFrame> ours;
  std::string error;
  if (!RenderFrames(theViews->frames, options, &ours, &error)) {
    std::fprintf(stderr, "osmesa_bench: %s\n", error.c_str());
    return 1;
  }
  const int w = theViews->width, h = theViews->height;
  // Per lighting of Mesa's: the pixels that differ, those of them away from any edge of ours and those of
  // these that differ by more than one colour step.
  struct Counts {
    size_t differing = 0, inside = 0, far = 0;
  };
  const Lighting lightings[2] = {Lighting::faceNormals, Lighting::derivatives};
  Counts total[2];
  std::printf(
      "renderer: %s\nframe differing away_from_edges more_than_one_step (of %d pixels), Mesa lit by "
      "each face's normal; then the same with Mesa's normals from derivatives, as timed\n",
      theMesa->Name().c_str(), w * h);
  for (size_t f = 0; f < theViews->frames.size(); ++f) {
    std::vector<PixelColor> mine;
    ExpandFrame(ours[f], &mine);
    Counts counts[2];
    for (int l = 0; l < 2; ++l) {
      theMesa->Render(f, lightings[l]);
      const std::vector<PixelColor> mesa = theMesa->Image();
      std::vector<PixelColor> diff(mine.size(), 0);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const size_t i = static_cast<size_t>(y) * w + x;
          if (mine[i] == mesa[i]) continue;
          ++counts[l].differing;
          bool edge = false;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              const int nx = x + dx, ny = y + dy;
              if (nx >= 0 && ny >= 0 && nx < w && ny < h && mine[static_cast<size_t>(ny) * w + nx] != mine[i])
                edge = true;
            }
          diff[i] = edge ? RGBColor(255, 255, 0) : RGBColor(255, 0, 0);
          if (!edge) {
            ++counts[l].inside;
            if (ChannelStep(mine[i], mesa[i]) > 1) ++counts[l].far;
          }
        }
      total[l].differing += counts[l].differing;
      total[l].inside += counts[l].inside;
      total[l].far += counts[l].far;
      if (f == 0 && l == 0) {
        const std::string dir = outDir + "/";
        if (!WritePpm(dir + "ours_0.ppm", w, h, mine) || !WritePpm(dir + "mesa_0.ppm", w, h, mesa) ||
            !WritePpm(dir + "difference_0.ppm", w, h, diff)) {
          std::fprintf(stderr, "osmesa_bench: can't write the images into %s\n", outDir.c_str());
          return 1;
        }
      }
    }
    std::printf("%zu %zu %zu %zu   %zu %zu %zu\n", f, counts[0].differing, counts[0].inside, counts[0].far,
                counts[1].differing, counts[1].inside, counts[1].far);
  }
  const double pixels = static_cast<double>(w) * h * theViews->frames.size();
  const char* names[2] = {"each face's normal", "normals from derivatives"};
  for (int l = 0; l < 2; ++l)
    std::printf("all, Mesa lit by %s: %zu %zu %zu (%.3f%%, %.3f%% and %.4f%% of the pixels)\n", names[l],
                total[l].differing, total[l].inside, total[l].far, 100.0 * total[l].differing / pixels,
                100.0 * total[l].inside / pixels, 100.0 * total[l].far / pixels);
  return CompareShaded(outDir, ours);
}

}  // namespace

int main(int argc, char** argv) {
  std::string scene, compareDir, mesaThreads = "0";
  bool compare = false, allCores = true, wallTime = false;
  int workerPasses = 0;
  double movieSeconds = 0;
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--scene" && i + 1 < argc)
      scene = argv[++i];
    else if (arg == "--compare" && i + 1 < argc)
      compare = true, compareDir = argv[++i];
    else if (arg == "--mesa-threads" && i + 1 < argc)
      mesaThreads = argv[++i];
    else if (arg == "--mesa-worker" && i + 1 < argc)
      workerPasses = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--model" && i + 1 < argc)
      theModel = argv[++i];
    else if (arg == "--dress")
      theDress = true;
    else if (arg == "--no-all-cores")
      allCores = false;
    else if (arg == "--wall-time")
      wallTime = true;
    else if (arg == "--movies-only" && i + 1 < argc)
      movieSeconds = std::atof(argv[++i]);
    else
      rest.push_back(argv[i]);
  }
  if (scene.empty()) {
    std::fprintf(
        stderr,
        "usage: osmesa_bench --scene BASE [--mesa-threads N] [--no-all-cores] [--wall-time] [--compare OUTDIR] "
        "[benchmark flags]\n"
        "  BASE: an export, e.g. DIR/world after render_bench --export DIR\n");
    return 2;
  }
  // Mesa's software rasterizer takes its thread count from the environment when its first context is made.
  setenv("LP_NUM_THREADS", workerPasses > 0 ? "0" : mesaThreads.c_str(), 1);
  theViews = std::make_unique<Views>();
  std::string error;
  if (!LoadViews(scene, theViews.get(), &error)) {
    std::fprintf(stderr, "osmesa_bench: %s\n", error.c_str());
    return 1;
  }
  theMesa = std::make_unique<MesaRenderer>(*theViews);
  if (!theMesa->Ready()) {
    std::fprintf(stderr, "osmesa_bench: can't make an off-screen Mesa context with its shaders\n");
    return 1;
  }
  if (workerPasses > 0) return MesaWorker(workerPasses);
  if (compare) return Compare(compareDir);
  if (movieSeconds > 0) return MoviesOnly(movieSeconds);
  theMovie = std::make_unique<MovieScene>(*theViews, 1);
  theShadedMovie = std::make_unique<MovieScene>(*theViews, 1, true);
  for (const MovieScene* movie : {theMovie.get(), theShadedMovie.get()})
    if (!movie->Ready()) {
      std::fprintf(stderr, "osmesa_bench: %s\n", movie->Error().c_str());
      return 1;
    }

  // Timed by the process's processor time, so that a figure stays what it is on a machine that others
  // share; `--wall-time` times by the clock instead.
  auto timed = [wallTime](benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond);
    if (wallTime)
      b->UseRealTime();
    else
      b->MeasureProcessCPUTime();
  };
  timed(benchmark::RegisterBenchmark("BM_Rasterizer/one_core", BM_Rasterizer));
  timed(benchmark::RegisterBenchmark("BM_MovieFrame/one_core", BM_MovieFrame, theMovie.get()));
  const std::string mesaName = "BM_Mesa/lp_threads:" + mesaThreads;
  timed(benchmark::RegisterBenchmark((mesaName + "/lit").c_str(), BM_Mesa, Lighting::derivatives));
  timed(benchmark::RegisterBenchmark((mesaName + "/unlit").c_str(), BM_Mesa, Lighting::none));
  timed(benchmark::RegisterBenchmark("BM_Shaded/msaa4/one_core", BM_Shaded));
  timed(benchmark::RegisterBenchmark("BM_MovieFrame/shaded_msaa4_avi/one_core", BM_MovieFrame, theShadedMovie.get()));
  timed(benchmark::RegisterBenchmark((mesaName + "/textured_msaa4").c_str(), BM_Mesa, Lighting::textured));
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (allCores) AllCores(argv[0], 3);
  return 0;
}
