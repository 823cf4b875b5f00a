/*
 * Loads a FLIC or AVI file whole and decodes it into frames of colours with red in the lowest
 * byte, refusing anything that departs from the strict layout expected here. Sizes are checked
 * against the bytes that remain before the data behind them is used. FLIC sub-chunks change one
 * image and one palette that carry over from frame to frame, while AVI frames stand alone and are
 * matched with the index. The first mismatch returns false with its reason, and the movie may then
 * be partly filled.
 */
#include "tests/support/movie_reader.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace testing_support {
namespace {

unsigned U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// The top byte is widened first, because shifting an int of 128 or more by 24 would run into the
// sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// A bounded cursor over one chunk's data.
struct Cursor {
  const uint8_t* p;
  size_t left;
  // Once false it stays false, and reads past the end give 0. A decoder can therefore read on and
  // test once after a run of reads instead of after each byte.
  bool ok = true;
  unsigned Byte() {
    if (left < 1) {
      ok = false;
      return 0;
    }
    --left;
    return *p++;
  }
  unsigned Word() {
    // The low byte is read in a statement of its own, since the two operands of | may be evaluated
    // in either order.
    unsigned lo = Byte();
    return lo | (Byte() << 8);
  }
};

bool Fail(std::string* error, const std::string& text) {
  *error = text;
  return false;
}

bool DecodePalette(Cursor c, bool sixBits, std::vector<uint32_t>* palette, std::string* error) {
  unsigned packets = c.Word();
  unsigned at = 0;
  for (unsigned i = 0; i < packets; ++i) {
    // The index carries on from the previous packet, so the skip counts from where that one ended.
    at += c.Byte();
    unsigned count = c.Byte();
    // A byte cannot hold 256, so 0 stands for it: skip 0, count 0 replaces the whole palette.
    if (count == 0) count = 256;
    for (unsigned k = 0; k < count; ++k, ++at) {
      uint32_t rgb[3];
      for (auto& v : rgb) {
        v = c.Byte();
        if (sixBits) {
          if (v > 63) return Fail(error, "COLOR_64 component above 63");
          // Widens six bits to eight by repeating the top bits below, so that the range is filled:
          // 63 becomes 252 + 3 = 255 and 32 becomes 128 + 2 = 130.
          v = (v << 2) | (v >> 4);
        }
      }
      if (at >= 256) return Fail(error, "palette packet past entry 255");
      (*palette)[at] = rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
    }
  }
  if (!c.ok) return Fail(error, "palette chunk truncated");
  // One byte may be left over, as a payload of odd length is padded to an even size.
  if (c.left > 1) return Fail(error, "stray bytes after the palette");
  return true;
}

// Fills every line of the image from left to right. A positive count repeats one byte and a
// negative one copies that many bytes, the reverse of the two delta decoders.
bool DecodeByteRun(Cursor c, unsigned width, unsigned height, std::vector<uint8_t>* image, std::string* error) {
  for (unsigned y = 0; y < height; ++y) {
    c.Byte();  // packet count hint
    unsigned x = 0;
    while (x < width) {
      int count = static_cast<int8_t>(c.Byte());
      // Tested before the count, because a cursor at its end returns 0 and the shortage would be
      // reported as a packet of count 0.
      if (!c.ok) return Fail(error, "BYTE_RUN truncated");
      if (count == 0) return Fail(error, "BYTE_RUN packet of count 0");
      if (count > 0) {
        unsigned v = c.Byte();
        if (x + count > width) return Fail(error, "BYTE_RUN run past the line");
        for (int k = 0; k < count; ++k) (*image)[y * width + x++] = v;
      } else {
        if (x + -count > width) return Fail(error, "BYTE_RUN copy past the line");
        for (int k = 0; k < -count; ++k) (*image)[y * width + x++] = c.Byte();
      }
    }
  }
  if (!c.ok) return Fail(error, "BYTE_RUN truncated");
  if (c.left > 1) return Fail(error, "stray bytes after BYTE_RUN");
  return true;
}

// Changes only the pixels the packets name and leaves the rest as the previous frame had them.
// Counts are in pairs of pixels: 3 copies six bytes, -3 writes the same two bytes three times.
bool DecodeDeltaFlc(Cursor c, unsigned width, unsigned height, std::vector<uint8_t>* image, std::string* error) {
  unsigned lines = c.Word();
  unsigned y = 0;
  while (lines > 0) {
    unsigned op = c.Word();
    if (!c.ok) return Fail(error, "DELTA_FLC truncated");
    if ((op & 0xC000) == 0xC000) {
      // A word with both top bits set is a negative line skip: 0xFFFD gives 0x10000 - 0xFFFD = 3.
      // A skip does not use up one of the counted lines, hence the continue before the decrement.
      y += 0x10000 - op;
      continue;
    }
    if ((op & 0xC000) == 0x4000) return Fail(error, "DELTA_FLC undefined opcode");
    // Tested after the skips and before any pixel is written, since a skip can carry y past the
    // image.
    if (y >= height) return Fail(error, "DELTA_FLC line past the frame");
    // The format has an opcode for the last pixel of an odd line; common readers put it in the line's
    // padding instead, so a movie for them must do without.
    if ((op & 0xC000) == 0x8000) return Fail(error, "DELTA_FLC last-pixel opcode");
    unsigned x = 0;
    for (unsigned i = 0; i < op; ++i) {
      x += c.Byte();
      int count = static_cast<int8_t>(c.Byte());
      if (count == 0) return Fail(error, "DELTA_FLC packet of count 0");
      if (count > 0) {
        if (x + 2 * count > width) return Fail(error, "DELTA_FLC copy past the line");
        for (int k = 0; k < 2 * count; ++k) (*image)[y * width + x++] = c.Byte();
      } else {
        // The declarators are evaluated from left to right, so a is the first byte of the pair.
        unsigned a = c.Byte(), b = c.Byte();
        if (x + 2 * -count > width) return Fail(error, "DELTA_FLC run past the line");
        for (int k = 0; k < -count; ++k) {
          (*image)[y * width + x++] = a;
          (*image)[y * width + x++] = b;
        }
      }
    }
    if (!c.ok) return Fail(error, "DELTA_FLC truncated");
    ++y;
    --lines;
  }
  if (c.left > 1) return Fail(error, "stray bytes after DELTA_FLC");
  return true;
}

bool DecodeDeltaFli(Cursor c, unsigned width, unsigned height, std::vector<uint8_t>* image, std::string* error) {
  unsigned y = c.Word();
  unsigned lines = c.Word();
  // The lines follow one another without skips, so one test here covers every y in the loop. Both
  // values come from 16 bits and their sum cannot overflow.
  if (y + lines > height) return Fail(error, "DELTA_FLI lines past the frame");
  for (unsigned n = 0; n < lines; ++n, ++y) {
    // A line may have no packets at all and then stays as it was.
    unsigned packets = c.Byte();
    unsigned x = 0;
    for (unsigned i = 0; i < packets; ++i) {
      x += c.Byte();
      int count = static_cast<int8_t>(c.Byte());
      if (count == 0) return Fail(error, "DELTA_FLI packet of count 0");
      if (count > 0) {
        if (x + count > width) return Fail(error, "DELTA_FLI copy past the line");
        for (int k = 0; k < count; ++k) (*image)[y * width + x++] = c.Byte();
      } else {
        unsigned v = c.Byte();
        if (x + -count > width) return Fail(error, "DELTA_FLI run past the line");
        for (int k = 0; k < -count; ++k) (*image)[y * width + x++] = v;
      }
    }
    if (!c.ok) return Fail(error, "DELTA_FLI truncated");
  }
  if (c.left > 1) return Fail(error, "stray bytes after DELTA_FLI");
  return true;
}

}  // namespace

// A file that cannot be opened gives an empty vector, which both readers then refuse as too short.
std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool ReadFlic(const std::string& path, FlicMovie* movie, std::string* error) {
  const std::vector<uint8_t> data = ReadWholeFile(path);
  if (data.size() < 128) return Fail(error, "shorter than a FLIC header");
  FlicHeader& h = movie->header;
  const uint8_t* p = data.data();
  h.size = U32(p);
  h.type = U16(p + 4);
  h.frames = U16(p + 6);
  h.width = U16(p + 8);
  h.height = U16(p + 10);
  h.depth = U16(p + 12);
  h.flags = U16(p + 14);
  h.speed = U32(p + 16);
  h.aspectX = U16(p + 38);
  h.aspectY = U16(p + 40);
  h.frame1Offset = U32(p + 80);
  h.frame2Offset = U32(p + 84);
  if (h.type != 0xAF11 && h.type != 0xAF12) return Fail(error, "not a FLIC type");
  if (h.size != data.size()) return Fail(error, "header size differs from the file size");
  if (h.width == 0 || h.height == 0) return Fail(error, "empty frame size");
  // The two types take different sub-chunks: 11 and 12 belong to 0xAF11, 4 and 7 to 0xAF12, and 15
  // to both.
  const bool fli = h.type == 0xAF11;
  movie->palette.assign(256, 0);
  movie->frames.clear();
  // Lives outside the frame loop because delta sub-chunks build on the image the last frame left.
  std::vector<uint8_t> image(h.width * h.height, 0);
  size_t at = 128;
  while (at < data.size()) {
    if (data.size() - at < 16) return Fail(error, "truncated frame chunk header");
    FlicFrame frame;
    frame.offset = static_cast<uint32_t>(at);
    frame.size = U32(p + at);
    if (U16(p + at + 4) != 0xF1FA) return Fail(error, "not a frame chunk");
    const unsigned chunks = U16(p + at + 6);
    // Once this holds, at + frame.size lies within the file, and the tests below can measure
    // sub-chunks against it.
    if (frame.size < 16 || frame.size > data.size() - at) return Fail(error, "frame chunk size out of the file");
    size_t sub = at + 16;
    for (unsigned i = 0; i < chunks; ++i) {
      // The subtraction cannot wrap: each accepted size keeps sub at or before the frame's end.
      if (at + frame.size - sub < 6) return Fail(error, "truncated sub-chunk header");
      const uint32_t size = U32(p + sub);
      const unsigned type = U16(p + sub + 4);
      if (size < 6 || size > at + frame.size - sub) return Fail(error, "sub-chunk size out of the frame");
      if (size % 2) return Fail(error, "sub-chunk of odd size");
      frame.chunkTypes.push_back(type);
      Cursor c{p + sub + 6, size - 6};
      bool ok = false;
      switch (type) {
        case 4:
          ok = !fli && DecodePalette(c, false, &movie->palette, error);
          break;
        case 11:
          ok = fli && DecodePalette(c, true, &movie->palette, error);
          break;
        case 15:
          ok = DecodeByteRun(c, h.width, h.height, &image, error);
          break;
        case 7:
          ok = !fli && DecodeDeltaFlc(c, h.width, h.height, &image, error);
          break;
        case 12:
          ok = fli && DecodeDeltaFli(c, h.width, h.height, &image, error);
          break;
        default:
          return Fail(error, "unexpected sub-chunk type " + std::to_string(type));
      }
      if (!ok) {
        // The decoders give a reason when they fail, so an empty error means the type test in the
        // switch stopped the call. This needs error to be empty when ReadFlic is called.
        if (error->empty()) *error = "sub-chunk of the other FLIC kind";
        return false;
      }
      sub += size;
    }
    // A frame of 16 bytes with no sub-chunks passes and repeats the previous image.
    if (sub != at + frame.size) return Fail(error, "frame chunk size differs from its sub-chunks");
    frame.indices = image;
    // Colours are looked up now, with the palette as it stands at this frame, so later palette
    // changes leave earlier frames alone.
    for (uint8_t v : image) frame.colours.push_back(movie->palette[v]);
    movie->frames.push_back(std::move(frame));
    // The frame has been moved into the list, so its size is read from there.
    at += movie->frames.back().size;
  }
  return true;
}

// Walks the top-level chunks first and decodes the frames afterwards, because the index they are
// checked against can come behind them. Palette entries and frames are appended, so the movie
// should be a new one.
bool ReadAvi(const std::string& path, AviMovie* movie, std::string* error) {
  const std::vector<uint8_t> data = ReadWholeFile(path);
  const uint8_t* p = data.data();
  // Checks the bounds before comparing, so a code past the end of the file simply does not match.
  auto is = [&](size_t at, const char* code) { return at + 4 <= data.size() && std::memcmp(p + at, code, 4) == 0; };
  if (data.size() < 12 || !is(0, "RIFF") || !is(8, "AVI ")) return Fail(error, "not a RIFF AVI");
  // The RIFF size leaves out the eight bytes of code and size in front of it.
  if (U32(p + 4) + 8 != data.size()) return Fail(error, "RIFF size differs from the file size");
  size_t at = 12;
  size_t moviAt = 0, moviEnd = 0;
  bool sawIndex = false;
  std::vector<std::pair<uint32_t, uint32_t>> index;
  while (at < data.size()) {
    if (data.size() - at < 8) return Fail(error, "truncated chunk");
    const uint32_t size = U32(p + at + 4);
    if (size > data.size() - at - 8) return Fail(error, "chunk past the file");
    if (is(at, "LIST") && is(at + 8, "hdrl")) {
      size_t h = at + 12;
      if (!is(h, "avih") || U32(p + h + 4) != 56) return Fail(error, "no avih");
      movie->microsecondsPerFrame = U32(p + h + 8);
      movie->totalFrames = U32(p + h + 24);
      // Past the avih chunk: 8 bytes of code and size and 56 of data.
      h += 64;
      if (!is(h, "LIST") || !is(h + 8, "strl")) return Fail(error, "no strl");
      h += 12;
      if (!is(h, "strh") || U32(p + h + 4) != 56 || !is(h + 8, "vids")) return Fail(error, "no video strh");
      movie->scale = U32(p + h + 28);
      movie->rate = U32(p + h + 32);
      movie->streamLength = U32(p + h + 40);
      h += 64;
      if (!is(h, "strf")) return Fail(error, "no strf");
      const uint32_t strf = U32(p + h + 4);
      movie->width = static_cast<int>(U32(p + h + 12));
      movie->height = static_cast<int>(U32(p + h + 16));
      movie->bitsPerPixel = static_cast<int>(U16(p + h + 22));
      if (U32(p + h + 24) != 0) return Fail(error, "compressed frames");
      if (movie->bitsPerPixel == 8) {
        // 40 bytes of bitmap header and 256 entries of 4 bytes, 1064 in all.
        if (strf != 40 + 1024) return Fail(error, "8-bit strf without a 256-colour palette");
        for (int i = 0; i < 256; ++i) {
          // Entries are stored blue, green, red and an unused byte; they are turned round here so
          // that red is lowest.
          const uint8_t* e = p + h + 48 + 4 * i;
          movie->palette.push_back(e[2] | (e[1] << 8) | (e[0] << 16));
        }
      } else if (movie->bitsPerPixel != 24 || strf != 40) {
        return Fail(error, "unexpected bits per pixel");
      }
      // The format chunk has to be the last thing in hdrl, which also rules out a second stream.
      if (h + 8 + strf != at + 8 + size) return Fail(error, "hdrl size differs from its chunks");
    } else if (is(at, "LIST") && is(at + 8, "movi")) {
      // Points at the code movi and not at the list's start, because index offsets are counted
      // from there. The first frame has offset 4.
      moviAt = at + 8;
      moviEnd = at + 8 + size;
    } else if (is(at, "idx1")) {
      sawIndex = true;
      if (size % 16) return Fail(error, "index entries of the wrong size");
      for (size_t e = at + 8; e < at + 8 + size; e += 16) {
        if (!is(e, "00db") || U32(p + e + 4) != 0x10) return Fail(error, "index entry not a key frame of stream 0");
        index.push_back({U32(p + e + 8), U32(p + e + 12)});
      }
    }
    // Chunks of odd size are followed by a padding byte that the size does not count.
    at += 8 + size + (size % 2);
  }
  if (!moviAt || !sawIndex) return Fail(error, "no movi list or no index");
  movie->indexEntries = static_cast<uint32_t>(index.size());
  // Rows are padded to a multiple of four bytes: five pixels take 5 bytes at 8 bits, stored as 8,
  // and 15 bytes at 24 bits, stored as 16.
  const int stride = ((movie->width * (movie->bitsPerPixel / 8)) + 3) & ~3;
  const uint32_t frameBytes = static_cast<uint32_t>(stride * movie->height);
  size_t f = moviAt + 4;
  size_t n = 0;
  while (f < moviEnd) {
    if (!is(f, "00db")) return Fail(error, "movi holds something other than frames");
    const uint32_t size = U32(p + f + 4);
    if (size != frameBytes || f + 8 + size > moviEnd) return Fail(error, "frame chunk of the wrong size");
    // The nth frame must agree with the nth entry in offset and size, so the index has to be in
    // file order.
    if (n >= index.size() || index[n].first != f - moviAt || index[n].second != size)
      return Fail(error, "index does not match the frame chunks");
    std::vector<uint32_t> colours(movie->width * movie->height);
    for (int y = 0; y < movie->height; ++y) {
      const uint8_t* row = p + f + 8 + static_cast<size_t>(movie->height - 1 - y) * stride;
      for (int x = 0; x < movie->width; ++x) {
        colours[y * movie->width + x] = movie->bitsPerPixel == 8
                                            ? movie->palette[row[x]]
                                            : (row[3 * x + 2] | (row[3 * x + 1] << 8) | (row[3 * x] << 16));
      }
    }
    movie->frames.push_back(std::move(colours));
    f += 8 + size + (size % 2);
    ++n;
  }
  // Too few entries are caught in the loop; this catches entries left over after the last frame.
  if (n != index.size()) return Fail(error, "index has more entries than frames");
  return true;
}

}  // namespace testing_support
