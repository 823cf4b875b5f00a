/*
 * Writes a scene as a Wavefront OBJ with its materials, plus a text file holding one camera line
 * per frame. Begin creates the three files and writes the camera header, AddFrame appends one line
 * each time and writes the world on its first call, and Finish commits all three once the promised
 * number of frames has come. The frame count is fixed in Begin because the header states it before
 * any frame is seen. A failure after the files are created abandons all three.
 */
#include "host/render/view_export.h"

#include <cstdio>
#include <map>

namespace host {
namespace {

constexpr double kRadiansToDegrees = 57.295779513082320876;
// The order is shared with files_: 0 is the geometry, 1 the materials, 2 the camera text.
const char* const kSuffixes[3] = {".obj", ".mtl", "_camera.txt"};

// The part after the last slash, so "out/shot" gives "shot": the mtllib line names a file that
// lies beside the OBJ.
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

void WriteWorld(const FrameScene& frame, const std::string& base, std::FILE* mtl, std::FILE* obj) {
  const std::vector<RenderItem> items = FrameItems(frame);
  std::map<WireColor, int> materials;
  // The size is taken before the insertion and a colour already present keeps its number, so
  // colours A, B, A, C get 0, 1 and 2.
  for (const RenderItem& item : items) materials.emplace(item.colour, static_cast<int>(materials.size()));
  // Red is the lowest byte, so 0x0000ff becomes Kd 1 0 0. The map runs in order of colour value,
  // so the numbers need not ascend in the file.
  for (const auto& [colour, index] : materials)
    std::fprintf(mtl, "newmtl colour%d\nKd %.9g %.9g %.9g\n", index, (colour & 0xff) / 255.0,
                 ((colour >> 8) & 0xff) / 255.0, ((colour >> 16) & 0xff) / 255.0);

  std::fprintf(obj, "mtllib %s.mtl\n", FileName(base).c_str());
  // OBJ counts vertices from 1 through the whole file, not per object. After a mesh of 8 vertices
  // first is 9, and the next mesh's face 0 1 2 is written as 9 10 11.
  size_t first = 1;
  for (const RenderItem& item : items) {
    const Mesh& mesh = *item.mesh;
    std::fprintf(obj, "o %s\nusemtl colour%d\n", OneLine(item.name).c_str(), materials.at(item.colour));
    for (const Point3& local : mesh.verts) {
      const Point3 v = item.objectTM.PointTransform(local);
      std::fprintf(obj, "v %.9g %.9g %.9g\n", v.x, v.y, v.z);
    }
    const size_t count = mesh.verts.size();
    // A face with an index past its own mesh is left out; with first added it could name a vertex
    // of a later object.
    for (const Face& f : mesh.faces)
      if (f.v[0] < count && f.v[1] < count && f.v[2] < count)
        std::fprintf(obj, "f %zu %zu %zu\n", first + f.v[0], first + f.v[1], first + f.v[2]);
    first += count;
  }
}

void WriteCameraHeader(const RenderOptions& options, uint64_t frames, std::FILE* file) {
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
  std::fprintf(file, "light %.9g %.9g %.9g\nframes %llu\n", kWorldLightDirection.x, kWorldLightDirection.y,
               kWorldLightDirection.z, static_cast<unsigned long long>(frames));
  std::fprintf(file, "# frame INDEX HORIZONTAL_FOV_DEGREES NEAR FAR X Y Z POSITION\n");
}

}  // namespace

bool ViewExport::Begin(const std::string& base, const RenderOptions& options, uint64_t frames, std::string* error) {
  base_ = base;
  options_ = options;
  frames_ = frames;
  added_ = 0;
  if (frames == 0) {
    *error = "There is no frame to export";
    return false;
  }
  std::string reason;
  // Each frame takes a line of some 200 bytes in the camera file.
  if (!HasRoomFor(base, frames * 200, &reason)) {
    *error = "Not enough free space for the export " + base + " (" + reason + ")";
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    if (!files_[i].Create(base + kSuffixes[i], &reason)) {
      *error = "Can't create the file: " + base + kSuffixes[i] + " (" + reason + ")";
      Abandon();
      return false;
    }
  }
  WriteCameraHeader(options, frames, files_[2].Stream());
  return true;
}

bool ViewExport::AddFrame(const FrameScene& frame, std::string* error) {
  // The camera file is created last in Begin, so its being open means the other two were created
  // as well.
  if (!files_[2].IsOpen() || added_ >= frames_) {
    *error = "The export takes no more frames";
    Abandon();
    return false;
  }
  if (added_ == 0) WriteWorld(frame, base_, files_[1].Stream(), files_[0].Stream());
  ViewSetup view;
  if (!MakeFrameView(frame, options_, &view, error)) {
    Abandon();
    return false;
  }
  std::FILE* file = files_[2].Stream();
  std::fprintf(file, "frame %llu %.9g %.9g %.9g", static_cast<unsigned long long>(added_),
               frame.fov * kRadiansToDegrees, view.nearClip, view.farClip);
  // The axes are written without scale, as MakeViewSetup also drops it before inverting the
  // transform. Rows 0 to 2 are the axes, row 3 the position.
  Matrix3 camera = frame.cameraTM;
  camera.NoScale();
  for (int r = 0; r < 4; ++r) {
    const Point3 row = camera.GetRow(r);
    std::fprintf(file, " %.9g %.9g %.9g", row.x, row.y, row.z);
  }
  std::fprintf(file, "\n");
  // Counted only after the whole line is written; the index printed above therefore starts at 0.
  ++added_;
  return true;
}

bool ViewExport::Finish(std::string* error) {
  // Too few frames fail here, since the header already promises frames_ of them.
  if (!files_[2].IsOpen() || added_ != frames_) {
    *error = "The export did not get all its frames";
    Abandon();
    return false;
  }
  // The three go together: the files of an export that fails part way are all left as they were, as far as
  // a rename can fail after another has succeeded.
  std::string reason;
  for (int i = 0; i < 3; ++i) {
    if (!files_[i].Commit(&reason)) {
      *error = "Can't write the file: " + base_ + kSuffixes[i] + " (" + reason + ")";
      Abandon();
      return false;
    }
  }
  return true;
}

// Also reached when Begin fails at the first or second file, so it runs over files that were not
// created yet.
void ViewExport::Abandon() {
  for (ReplacingFile& file : files_) file.Abandon();
}

// An empty list fails in Begin. No cleanup is needed on the early returns, because the failing
// call has already abandoned whatever was created.
bool ExportViews(const std::vector<FrameScene>& frames, const RenderOptions& options, const std::string& base,
                 std::string* error) {
  ViewExport view;
  if (!view.Begin(base, options, frames.size(), error)) return false;
  for (const FrameScene& frame : frames)
    if (!view.AddFrame(frame, error)) return false;
  return view.Finish(error);
}

}  // namespace host
