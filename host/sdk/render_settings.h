// The host's render settings, as the plug-in sets and reads them before each movie.
#pragma once

#include <string>

// Where the renderer writes its output.
struct BitmapInfo {
  std::string fileName;
  const char* Name() const { return fileName.c_str(); }
  void SetName(const char* name) { fileName = name ? name : ""; }
};

enum RenderTimeType { REND_TIMESINGLE = 0, REND_TIMESEGMENT = 1, REND_TIMERANGE = 2 };

struct RenderSettings {
  int timeType = REND_TIMESINGLE;
  int width = 320;
  int height = 240;
  float pixelAspect = 1.0f;
  bool everyFrame = true;
  bool showFrameWindow = true;  // there is no frame window; kept for the plug-in's sake
  bool saveFile = false;
  BitmapInfo output;
};
