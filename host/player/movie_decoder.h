// Decodes the movies a production plays: FLIC (.flc, .fli: palettes, byte run, both line deltas, black and
// copied frames, the ring frame) and uncompressed AVI (8-bit palettised and 24-bit). The reader is strict:
// a file cut short, with bytes after its end or with packets that run past a line is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/render/movie_file.h"

namespace host {

struct DecodedMovie {
  MovieType type = MovieType::Flc;
  int width = 0;
  int height = 0;
  // The frames a player shows: a FLIC's header count (its ring frame leads back to the first and is not
  // shown), every frame of an AVI.
  int frames = 0;
  bool ringFrame = false;  // FLIC: the file ends with the frame that leads back to the first
  double millisecondsPerFrame = 0;
  double pixelAspect = 1;  // a pixel's width over its height
  // With pictures asked for: one per frame shown, width x height colours, rows from the top, red in bits
  // 0-7, green 8-15, blue 16-23.
  std::vector<std::vector<uint32_t>> pictures;
};

// The structure of a movie's file besides its pictures, for tests of the writer.
struct MovieStructure {
  // FLIC: header fields the player does without, and every frame chunk, the ring frame last.
  unsigned flicFlags = 0, aspectX = 0, aspectY = 0, depth = 0;
  uint32_t speed = 0, frame1Offset = 0, frame2Offset = 0;
  struct FlicFrame {
    uint32_t offset = 0, size = 0;
    std::vector<unsigned> chunkTypes;
    std::vector<uint8_t> indices;   // the picture after this frame, width x height
    std::vector<uint32_t> colours;  // the same through the palette
  };
  std::vector<FlicFrame> flicFrames;
  std::vector<uint32_t> palette;  // 256 colours after the last frame (FLIC), or the AVI's
  // AVI: the headers' counts and rates.
  uint32_t microsecondsPerFrame = 0, totalFrames = 0, streamLength = 0, rate = 0, scale = 0, indexEntries = 0;
  int bitsPerPixel = 0;
};

struct DecodeOptions {
  bool keepPictures = false;
  // Refuses besides what the renderer never writes: chunks of other kinds, bytes a chunk does not use,
  // packets of count 0, a FLIC line's last pixel set by opcode, an AVI without its index or with headers,
  // frames or index entries laid out otherwise.
  bool asWritten = false;
  MovieStructure* structure = nullptr;  // filled when given
};

bool DecodeMovie(const uint8_t* data, size_t size, bool keepPictures, DecodedMovie* movie, std::string* error);
// The file is read a chunk at a time, never whole: without pictures a movie of gigabytes costs a frame's
// bytes at most. Only a regular file is read.
bool DecodeMovieFile(const std::string& path, bool keepPictures, DecodedMovie* movie, std::string* error);
bool DecodeMovieFile(const std::string& path, const DecodeOptions& options, DecodedMovie* movie, std::string* error);

}  // namespace host
