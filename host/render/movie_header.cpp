/*
 * Recognises a movie by its first bytes and reports its type, frame count and size without
 * decoding pictures. ReadMovieHeader first asks whether the head looks like MP4 or WebM, whose
 * facts come from ReadCodedMovieFile; other heads go to ParseMovieHeader, which picks ParseAvi or
 * ParseFlic by magic. Both parsers read fixed offsets and compare the size stored in the file with
 * its real size, which is how a cut-off file is noticed. They fill the header as they go, so its
 * fields count only when the result is true.
 */
#include "host/render/movie_header.h"

#include <cstdio>
#include <cstring>

#include "host/core/regular_file.h"
#include "host/render/coded_movie_reader.h"
#include "host/render/little_endian.h"

namespace host {
namespace {

constexpr size_t kFlicHeader = 128;
// The AVI headers up to the stream header's type.
constexpr size_t kAviHeaders = 112;
// ParseFlic asks for 128 + 16 = 144 bytes and ParseAvi for 112, so a full head of 164 serves both.
static_assert(kMovieHeadBytes >= kFlicHeader + 16 && kMovieHeadBytes >= kAviHeaders);

bool Fail(std::string* error, const std::string& text) {
  *error = text;
  return false;
}

bool ParseFlic(const uint8_t* p, size_t size, uint64_t fileSize, MovieHeader* h, std::string* error) {
  // The 16 bytes more are the first frame's header, whose magic is read at offset 132 below.
  if (size < kFlicHeader + 16) return Fail(error, "shorter than a FLIC header and its first frame");
  // ParseMovieHeader lets only 0xAF11 and 0xAF12 through, so what is not the first is an .flc.
  h->type = GetU16(p + 4) == 0xAF11 ? MovieType::Fli : MovieType::Flc;
  h->fileSize = fileSize;
  h->frames = GetU16(p + 6);
  h->width = GetU16(p + 8);
  h->height = GetU16(p + 10);
  h->speed = GetU32(p + 16);
  if (GetU32(p) != fileSize) return Fail(error, "the FLIC header's file size is not the file's size");
  if (GetU16(p + 12) != 8) return Fail(error, "not an 8-bit FLIC");
  if (h->width == 0 || h->height == 0) return Fail(error, "the FLIC has no frame size");
  if (GetU16(p + kFlicHeader + 4) != 0xF1FA) return Fail(error, "the FLIC holds no frame after its header");
  return true;
}

bool ParseAvi(const uint8_t* p, size_t size, uint64_t fileSize, MovieHeader* h, std::string* error) {
  auto is = [&](size_t at, const char* code) { return at + 4 <= size && std::memcmp(p + at, code, 4) == 0; };
  if (size < kAviHeaders) return Fail(error, "shorter than the AVI headers");
  if (!is(8, "AVI ") || !is(12, "LIST") || !is(20, "hdrl") || !is(24, "avih") || !is(88, "LIST") || !is(96, "strl") ||
      !is(100, "strh") || !is(108, "vids"))
    return Fail(error, "not a video AVI");
  h->type = MovieType::Avi;
  h->fileSize = fileSize;
  // The RIFF size leaves out its own tag and size field, 8 bytes together. Widening before the
  // addition keeps a size close to 4 GB from wrapping round to a small number.
  if (static_cast<uint64_t>(GetU32(p + 4)) + 8 != fileSize)
    return Fail(error, "the AVI's RIFF size is not the file's size");
  // The avih tag is at 24 and its length at 28, so its data starts at 32; the frame count, width
  // and height lie 16, 32 and 36 bytes into that.
  h->frames = GetU32(p + 32 + 16);
  h->width = GetU32(p + 32 + 32);
  h->height = GetU32(p + 32 + 36);
  if (h->width == 0 || h->height == 0) return Fail(error, "the AVI has no frame size");
  return true;
}

}  // namespace

bool ParseMovieHeader(const uint8_t* head, size_t headSize, uint64_t fileSize, MovieHeader* header,
                      std::string* error) {
  *header = MovieHeader{};
  if (headSize > fileSize) return Fail(error, "more head than file");
  if (headSize >= 4 && std::memcmp(head, "RIFF", 4) == 0) return ParseAvi(head, headSize, fileSize, header, error);
  // A FLIC starts with its 4-byte file size, so its magic is bytes 4 and 5 and six bytes must be
  // there.
  if (headSize >= 6 && (GetU16(head + 4) == 0xAF12 || GetU16(head + 4) == 0xAF11))
    return ParseFlic(head, headSize, fileSize, header, error);
  return Fail(error, "not a FLIC or AVI movie");
}

bool ReadMovieHeader(const std::string& path, MovieHeader* header, std::string* error) {
  RegularFile file;
  if (!file.Open(path)) return Fail(error, "Can't open the movie file: " + path);
  uint8_t head[kMovieHeadBytes];
  // A file shorter than the buffer gives fewer bytes; only that many are valid, so the count goes
  // along to the parsers.
  const int64_t got = file.ReadAt(0, head, sizeof head);
  if (got < 0) return Fail(error, "Can't read the movie file: " + path);
  CodedMovieType coded;
  if (LooksLikeCodedMovie(head, static_cast<size_t>(got), &coded)) {
    CodedMovieFacts facts;
    std::string why;
    if (!ReadCodedMovieFile(path, &facts, &why))
      return Fail(error, "Not a movie the renderer writes (" + why + "): " + path);
    // This path skips the reset in ParseMovieHeader, so every field is assigned here, speed
    // included.
    header->type = coded == CodedMovieType::Mp4 ? MovieType::Mp4 : MovieType::Webm;
    header->frames = facts.frames;
    header->width = static_cast<uint32_t>(facts.width);
    header->height = static_cast<uint32_t>(facts.height);
    header->speed = 0;
    header->fileSize = file.size();
    return true;
  }
  std::string why;
  if (!ParseMovieHeader(head, static_cast<size_t>(got), file.size(), header, &why))
    return Fail(error, "Not a movie the renderer writes (" + why + "): " + path);
  return true;
}

}  // namespace host
