// The batch rendering: every movie of the path list rendered through the host's own renderer with one
// reusable camera, moved into the project's Img folder under its identifier, and checked.
#pragma once

#include <cstdint>
#include <string>

#include "plugin/production/path_list_reader.h"

namespace skelvane {

constexpr char kTemporaryCameraName[] = "CamSVM-Tmp";
constexpr char kImageFolderName[] = "Img";

// The boxes of the Image Rendering dialog, kept between runs while the plug-in is loaded (not saved).
struct RenderOptions {
  bool skipExistingMovies = true;
  bool hideRails = false;  // Rail nodes are deleted from the scene before rendering
};
extern RenderOptions theRenderOptions;

// What one run has done so far, and what the first movie of the run took from the renderer's settings.
struct RenderRun {
  int32_t rendered = 0;
  int32_t skipped = 0;
  int32_t ready = 0;
  int32_t errors = 0;
  std::string projectFolder;
  std::string imageFolder;  // <project>/Img
  std::string outputPath;   // the renderer's output file
  std::string extension;    // of the output path, with its dot (".flc")
};

// The rendering panel's render command: the project folder, the Image Rendering dialog, the scene reduced
// to one temporary camera, and one RenderMovie per listed movie until one fails; always ends with the
// summary. True when every listed movie was rendered or skipped.
bool RenderMovies();

// Keeps the first production camera in scene node list order as "CamSVM-Tmp" and deletes the others,
// every Vista Point node and, with hideRails, every Rail node. Without any production camera it deletes
// nothing and reports the mismatch. True when the temporary camera exists afterwards.
bool PrepareSceneForRendering();

// Renders one listed movie into <image folder>/<identifier><extension>, or skips it when it is there and
// skipping was asked for. True when the movie was rendered or skipped; a failure adds one to the errors.
bool RenderMovie(RenderRun& run, const PathListMovie& movie);

}  // namespace skelvane
