// The views of a render written out for other renderers: the world's triangles as a Wavefront OBJ file with
// one material per colour, and a text file with the view settings and the camera of every frame, so that
// another renderer can draw the same images and be compared with ours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/replacing_file.h"
#include "host/render/frame_renderer.h"

namespace host {

// BASE.obj, BASE.mtl and BASE_camera.txt written frame by frame; the three are put in place only when the
// last frame has come, and until then files of their names stay as they were.
class ViewExport {
 public:
  bool Begin(const std::string& base, const RenderOptions& options, uint64_t frames, std::string* error);
  // The world is written from the first frame.
  bool AddFrame(const FrameScene& frame, std::string* error);
  bool Finish(std::string* error);
  void Abandon();

 private:
  std::string base_;
  RenderOptions options_;
  uint64_t frames_ = 0, added_ = 0;
  ReplacingFile files_[3];  // .obj, .mtl, _camera.txt
};

// Writes BASE.obj, BASE.mtl and BASE_camera.txt. The world is the one of the first frame (objects that move
// during the range are written where they stand then). False with the reason.
bool ExportViews(const std::vector<FrameScene>& frames, const RenderOptions& options, const std::string& base,
                 std::string* error);

}  // namespace host
