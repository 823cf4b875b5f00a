// The views of a render written out for other renderers: the world's triangles as a Wavefront OBJ file with
// one material per colour, and a text file with the view settings and the camera of every frame, so that
// another renderer can draw the same images and be compared with ours.
#pragma once

#include <string>
#include <vector>

#include "host/render/frame_renderer.h"

namespace host {

// Writes BASE.obj, BASE.mtl and BASE_camera.txt. The world is the one of the first frame (objects that move
// during the range are written where they stand then). False with the reason.
bool ExportViews(const std::vector<FrameScene>& frames, const RenderOptions& options, const std::string& base,
                 std::string* error);

}  // namespace host
