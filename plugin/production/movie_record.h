// One movie of the path list: a production camera, the object it belongs to, and what the path list
// measures of it.
#pragma once

#include <cstdint>
#include <cstdio>

class SceneNode;

namespace skelvane {

enum MovieKind : int32_t {
  kRailMovie = 1,      // along a Rail ending below 900
  kApproachMovie = 2,  // along a Rail into a vista gate
  kVistaMovie = 3,     // one of a Vista Point's eight turns
};

constexpr int kCameraNameMax = 31;
// "%03d%c%03d": seven characters and the terminator.
constexpr int kMovieIdentifierSize = 8;

struct MovieRecord {
  SceneNode* cameraNode = nullptr;  // null when no node of cameraName exists
  SceneNode* sourceNode = nullptr;  // the Rail or Vista Point
  int32_t frames = 0;               // the movie has frames + 1 images, 0 to frames
  int32_t kind = 0;                 // MovieKind
  int32_t startNumber = 0;
  float startDirection[3] = {};  // unit view direction at frame 0
  float turn = 0;                // right vector at frame 0 · view direction at frame 1
  int32_t endNumber = 0;
  float endDirection[3] = {};  // unit view direction at frame `frames`
  int32_t startLink = 0;
  char startLinkSign = 0;
  int32_t endLink = 0;
  char endLinkSign = 0;
  int32_t exitA = 0;  // vista movies only
  int32_t exitB = 0;
  char cameraName[kCameraNameMax + 1] = {};
};

// The movie's identifier, which names its movie file, its camera path files and its path list line:
// startNumber 'r' endNumber for rail and approach movies ("005r007"), exitA 'v' exitB for vista movies.
inline void FormatMovieIdentifier(const MovieRecord& movie, char out[kMovieIdentifierSize]) {
  const bool vista = movie.kind == kVistaMovie;
  // Numbers are 0 to 999; taken modulo 1000 a broken record still gives seven characters.
  const unsigned start = static_cast<unsigned>(vista ? movie.exitA : movie.startNumber) % 1000u;
  const unsigned end = static_cast<unsigned>(vista ? movie.exitB : movie.endNumber) % 1000u;
  std::snprintf(out, kMovieIdentifierSize, "%03u%c%03u", start, vista ? 'v' : 'r', end);
}

}  // namespace skelvane
