// Rendered frames kept until the movie's palette is known: flat-shaded frames are long runs of one colour,
// so a movie's frames fit in memory as runs.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "host/render/frame_image.h"

namespace host {

struct RunLengthFrame {
  int width = 0;
  int height = 0;
  // One run per entry: the colour in bits 0-23, the run length less one in bits 24-31. Runs go on across
  // row ends.
  std::vector<uint32_t> runs;
};

// How many pixels of each colour a movie shows.
using ColourHistogram = std::unordered_map<PixelColor, uint64_t>;

RunLengthFrame CompressFrame(const FrameImage& image);
// The same into frame, whose runs' memory is used again.
void CompressFrame(const FrameImage& image, RunLengthFrame* frame);
// The rows [top, bottom) of the image alone into frame, as a frame of that height.
void CompressRows(const FrameImage& image, int top, int bottom, RunLengthFrame* frame);
// The rows below the frame's added to it: the runs are those CompressFrame makes of the rows together.
void AppendRows(RunLengthFrame* frame, const RunLengthFrame& rows);
// Pixels of the frame, rows from the top.
void ExpandFrame(const RunLengthFrame& frame, std::vector<PixelColor>* pixels);

}  // namespace host
