/*
 * Reads movie files back into the plain structures that tests inspect. ReadFlic and ReadAvi both
 * decode through ReadAsWritten, reject a file of the other kind, then copy or move the decoder's
 * results across. On failure they return false before touching the caller's movie. ReadWholeFile
 * bypasses the decoder and returns the raw bytes.
 */
#include "tests/support/movie_reader.h"

#include <fstream>
#include <iterator>

#include "host/player/movie_decoder.h"

namespace testing_support {
namespace {

// The one reader of movies, held to what the renderer writes.
bool ReadAsWritten(const std::string& path, bool pictures, host::DecodedMovie* movie, host::MovieStructure* structure,
                   std::string* error) {
  // The decoder fills the caller's structure through this pointer while it runs.
  host::DecodeOptions options;
  options.keepPictures = pictures;
  options.asWritten = true;
  options.structure = structure;
  return host::DecodeMovieFile(path, options, movie, error);
}

}  // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  // A file that can't be opened gives an empty vector, not an error.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool ReadFlic(const std::string& path, FlicMovie* movie, std::string* error) {
  host::DecodedMovie decoded;
  host::MovieStructure structure;
  // Pictures aren't kept, since the frames below are built from the indices and colours in the
  // structure.
  if (!ReadAsWritten(path, false, &decoded, &structure, error)) return false;
  if (decoded.type == host::MovieType::Avi) {
    *error = "not a FLIC type";
    return false;
  }
  FlicHeader& h = movie->header;
  // Measured from the file itself: opening at the end makes tellg return its length.
  h.size = static_cast<uint32_t>(std::ifstream(path, std::ios::binary | std::ios::ate).tellg());
  // Set from the decoded type; AVI is already ruled out, so whatever isn't Fli gets 0xAF12.
  h.type = decoded.type == host::MovieType::Fli ? 0xAF11 : 0xAF12;
  h.frames = static_cast<unsigned>(decoded.frames);
  h.width = static_cast<unsigned>(decoded.width);
  h.height = static_cast<unsigned>(decoded.height);
  h.depth = structure.depth;
  h.flags = structure.flicFlags;
  h.speed = structure.speed;
  h.aspectX = structure.aspectX;
  h.aspectY = structure.aspectY;
  h.frame1Offset = structure.frame1Offset;
  h.frame2Offset = structure.frame2Offset;
  // Frames are appended below, so a reused movie must be emptied first.
  movie->frames.clear();
  for (host::MovieStructure::FlicFrame& f : structure.flicFrames)
    movie->frames.push_back({f.offset, f.size, std::move(f.chunkTypes), std::move(f.indices), std::move(f.colours)});
  movie->palette = std::move(structure.palette);
  return true;
}

bool ReadAvi(const std::string& path, AviMovie* movie, std::string* error) {
  host::DecodedMovie decoded;
  host::MovieStructure structure;
  // Pictures are kept here because they become the movie's frames.
  if (!ReadAsWritten(path, true, &decoded, &structure, error)) return false;
  if (decoded.type != host::MovieType::Avi) {
    *error = "not a RIFF AVI";
    return false;
  }
  movie->microsecondsPerFrame = structure.microsecondsPerFrame;
  movie->totalFrames = structure.totalFrames;
  movie->streamLength = structure.streamLength;
  movie->rate = structure.rate;
  movie->scale = structure.scale;
  movie->width = decoded.width;
  movie->height = decoded.height;
  movie->bitsPerPixel = structure.bitsPerPixel;
  movie->palette = std::move(structure.palette);
  movie->frames = std::move(decoded.pictures);
  movie->indexEntries = structure.indexEntries;
  return true;
}

}  // namespace testing_support
