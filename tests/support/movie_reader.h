// The movie files the renderer writes as its tests look at them: read by the program's own reader of
// movies (the one check-paths uses), held to what the renderer writes, every frame decoded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct FlicHeader {
  uint32_t size = 0;
  unsigned type = 0, frames = 0, width = 0, height = 0, depth = 0, flags = 0;
  uint32_t speed = 0;
  unsigned aspectX = 0, aspectY = 0;
  uint32_t frame1Offset = 0, frame2Offset = 0;
};

struct FlicFrame {
  uint32_t offset = 0;
  uint32_t size = 0;
  std::vector<unsigned> chunkTypes;
  std::vector<uint8_t> indices;   // the picture after this frame, width x height
  std::vector<uint32_t> colours;  // the same through the palette (red in bits 0-7)
};

struct FlicMovie {
  FlicHeader header;
  std::vector<FlicFrame> frames;  // every frame chunk of the file, the ring frame last
  std::vector<uint32_t> palette;  // 256 colours, 8-bit components
};

bool ReadFlic(const std::string& path, FlicMovie* movie, std::string* error);

struct AviMovie {
  uint32_t microsecondsPerFrame = 0;
  uint32_t totalFrames = 0;   // main header
  uint32_t streamLength = 0;  // stream header
  uint32_t rate = 0, scale = 0;
  int width = 0, height = 0, bitsPerPixel = 0;
  std::vector<uint32_t> palette;
  std::vector<std::vector<uint32_t>> frames;  // decoded colours, rows from the top
  uint32_t indexEntries = 0;
};

bool ReadAvi(const std::string& path, AviMovie* movie, std::string* error);

std::vector<uint8_t> ReadWholeFile(const std::string& path);

}  // namespace testing_support
