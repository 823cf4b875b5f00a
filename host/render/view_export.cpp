#include "host/render/view_export.h"

#include <cstdio>
#include <map>

namespace host {
namespace {

constexpr double kRadiansToDegrees = 57.295779513082320876;

// Closes the file and tells whether everything reached it.
bool Close(std::FILE* file) {
  const bool ok = !std::ferror(file);
  return std::fclose(file) == 0 && ok;
}

std::FILE* Create(const std::string& path, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) *error = "Can't create the file: " + path;
  return file;
}

std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Object names go on one line of their own; line breaks would start another statement.
std::string OneLine(const std::string& name) {
  std::string out = name.empty() ? std::string("object") : name;
  for (char& c : out)
    if (c == '\n' || c == '\r') c = ' ';
  return out;
}

bool WriteWorld(const FrameScene& frame, const std::string& base, std::string* error) {
  std::map<WireColor, int> materials;
  for (const RenderItem& item : frame.items) materials.emplace(item.colour, static_cast<int>(materials.size()));

  std::FILE* mtl = Create(base + ".mtl", error);
  if (!mtl) return false;
  for (const auto& [colour, index] : materials)
    std::fprintf(mtl, "newmtl colour%d\nKd %.9g %.9g %.9g\n", index, (colour & 0xff) / 255.0,
                 ((colour >> 8) & 0xff) / 255.0, ((colour >> 16) & 0xff) / 255.0);
  if (!Close(mtl)) {
    *error = "Can't write the file: " + base + ".mtl";
    return false;
  }

  std::FILE* obj = Create(base + ".obj", error);
  if (!obj) return false;
  std::fprintf(obj, "mtllib %s.mtl\n", FileName(base).c_str());
  size_t first = 1;
  for (const RenderItem& item : frame.items) {
    const Mesh& mesh = *item.mesh;
    std::fprintf(obj, "o %s\nusemtl colour%d\n", OneLine(item.name).c_str(), materials.at(item.colour));
    for (const Point3& local : mesh.verts) {
      const Point3 v = item.objectTM.PointTransform(local);
      std::fprintf(obj, "v %.9g %.9g %.9g\n", v.x, v.y, v.z);
    }
    const size_t count = mesh.verts.size();
    for (const Face& f : mesh.faces)
      if (f.v[0] < count && f.v[1] < count && f.v[2] < count)
        std::fprintf(obj, "f %zu %zu %zu\n", first + f.v[0], first + f.v[1], first + f.v[2]);
    first += count;
  }
  if (!Close(obj)) {
    *error = "Can't write the file: " + base + ".obj";
    return false;
  }
  return true;
}

bool WriteCameras(const std::vector<FrameScene>& frames, const RenderOptions& options, const std::string& base,
                  std::string* error) {
  const std::string path = base + "_camera.txt";
  std::FILE* file = Create(path, error);
  if (!file) return false;
  std::fprintf(file,
               "# The views of a render. +Z is up. A camera looks along its local -Z with +Y up and +X right; the\n"
               "# twelve numbers of a frame are the camera's X, Y and Z axes and its position, in world coordinates.\n"
               "# The field of view is the full horizontal angle of the image. pixel_aspect is the width of a pixel\n"
               "# over its height (the image shows width * pixel_aspect / height times more across than up).\n"
               "# Pixel (i, j) is sampled at (i + 0.5, j + 0.5) from the top left corner. Depth is measured along\n"
               "# the view axis; only what lies between near and far is drawn, the nearest surface in front.\n"
               "# Every face is flat: its material's Kd colour times 0.3 + 0.7 |cos|, cos between the face's\n"
               "# normal and the light direction; both sides of a face alike. Colours are 0-255.\n");
  std::fprintf(file, "size %d %d\npixel_aspect %.9g\n", options.width, options.height, options.pixelAspect);
  std::fprintf(file, "background %u %u %u\n", RedOf(options.background), GreenOf(options.background),
               BlueOf(options.background));
  std::fprintf(file, "light %.9g %.9g %.9g\nframes %zu\n", kWorldLightDirection.x, kWorldLightDirection.y,
               kWorldLightDirection.z, frames.size());
  std::fprintf(file, "# frame INDEX HORIZONTAL_FOV_DEGREES NEAR FAR X Y Z POSITION\n");
  bool ok = true;
  for (size_t i = 0; i < frames.size() && ok; ++i) {
    ViewSetup view;
    ok = MakeFrameView(frames[i], options, &view, error);
    if (!ok) break;
    std::fprintf(file, "frame %zu %.9g %.9g %.9g", i, frames[i].fov * kRadiansToDegrees, view.nearClip, view.farClip);
    Matrix3 camera = frames[i].cameraTM;
    camera.NoScale();
    for (int r = 0; r < 4; ++r) {
      const Point3 row = camera.GetRow(r);
      std::fprintf(file, " %.9g %.9g %.9g", row.x, row.y, row.z);
    }
    std::fprintf(file, "\n");
  }
  if (!Close(file) && ok) {
    *error = "Can't write the file: " + path;
    ok = false;
  }
  return ok;
}

}  // namespace

bool ExportViews(const std::vector<FrameScene>& frames, const RenderOptions& options, const std::string& base,
                 std::string* error) {
  if (frames.empty()) {
    *error = "There is no frame to export";
    return false;
  }
  return WriteWorld(frames.front(), base, error) && WriteCameras(frames, options, base, error);
}

}  // namespace host
