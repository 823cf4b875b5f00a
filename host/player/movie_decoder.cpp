/*
 * Reads a FLIC or an uncompressed AVI into size, timing, frame count and, when asked, pictures of
 * packed colours. Decode picks the format from the first bytes and works on a Source, so memory
 * and files share one path. A FLIC frame is read whole and its chunks are applied through a
 * bounds-checked Reader to one FlicCanvas, which carries pixels and palette from frame to frame,
 * so frames must be decoded in file order. An AVI is walked chunk by chunk through a Window:
 * headers first, then a pass that measures the frames, then a pass that makes pictures. Failures
 * go back as false with a text set by Fail.
 */
#include "host/player/movie_decoder.h"

#include <algorithm>
#include <cstring>

#include "host/core/regular_file.h"
#include "host/render/little_endian.h"

namespace host {
namespace {

constexpr size_t kFlicHeader = 128;
constexpr unsigned kFrameChunk = 0xF1FA;
// The message that refuses a larger FLIC spells this number out, so the two change together; the
// same holds for the AVI limit below.
constexpr int kMaxFlicSide = 4096;
constexpr int kMaxAviSide = 32768;
// The AVI's headers are read whole; a real one is a few kilobytes.
constexpr uint32_t kMostAviHeaderBytes = 1 << 20;
// WalkFrames calls itself once per nested "rec " list, so this bounds the recursion a file can
// cause. The movi list is depth 0: four nested levels are accepted and a fifth is refused.
constexpr int kMostListDepth = 4;

// The bytes of a movie, read where asked: a buffer, or a file read a part at a time so that a movie of
// gigabytes costs no more memory than a frame.
class Source {
 public:
  virtual ~Source() = default;
  virtual uint64_t Size() const = 0;
  // Exactly n bytes at offset; false when they cannot be read.
  virtual bool Read(uint64_t offset, void* out, size_t n) const = 0;
};

class MemorySource : public Source {
 public:
  // Keeps the pointer without copying, so the buffer must outlive the source.
  MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint64_t Size() const override { return size_; }
  bool Read(uint64_t offset, void* out, size_t n) const override {
    // The offset is tested first so that size_ - offset cannot wrap below zero. Testing offset + n
    // against the size instead could overflow for a large offset.
    if (offset > size_ || n > size_ - offset) return false;
    // With n of 0 the data pointer may be null, which memcpy does not allow even for no bytes.
    if (n) std::memcpy(out, data_ + offset, n);
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

class FileSource : public Source {
 public:
  // Holds a reference: the file must stay open and alive as long as this source is used.
  explicit FileSource(const RegularFile& file) : file_(file) {}
  uint64_t Size() const override { return file_.size(); }
  bool Read(uint64_t offset, void* out, size_t n) const override {
    auto* bytes = static_cast<uint8_t*>(out);
    // One ReadAt may deliver fewer bytes than asked, so the loop goes on until n are there. A
    // result of 0 or less ends it as a failure, which keeps the promise of exactly n bytes.
    while (n > 0) {
      const int64_t got = file_.ReadAt(offset, bytes, n);
      if (got <= 0) return false;
      bytes += got;
      offset += static_cast<uint64_t>(got);
      n -= static_cast<size_t>(got);
    }
    return true;
  }

 private:
  const RegularFile& file_;
};

// Small reads that mostly follow one another (chunk headers) served from a window of the source, so that
// a file of many small chunks is not a read call per chunk.
class Window {
 public:
  explicit Window(const Source& source) : source_(source) {}
  bool Read(uint64_t offset, void* out, size_t n) {
    // A request is served from memory when it lies wholly inside the window, otherwise the window
    // is loaded anew at the offset. Reading backwards reloads too, so two places far apart should
    // not be read in turn through one window.
    if (offset < start_ || offset - start_ + n > bytes_.size()) {
      const uint64_t size = source_.Size();
      if (offset > size || n > size - offset) return false;
      // Loads 64 KB or what is left of the source, but at least n. With 100 bytes left and n = 6
      // it loads 100; with n = 100000 and enough left it loads 100000.
      bytes_.resize(static_cast<size_t>(std::max<uint64_t>(n, std::min<uint64_t>(kBytes, size - offset))));
      if (!source_.Read(offset, bytes_.data(), bytes_.size())) return false;
      start_ = offset;
    }
    std::memcpy(out, bytes_.data() + (offset - start_), n);
    return true;
  }

 private:
  static constexpr uint64_t kBytes = 1 << 16;
  const Source& source_;
  std::vector<uint8_t> bytes_;
  uint64_t start_ = 0;
};

// Returns false so that a caller can set the text and give up in one statement. The pointer is
// written without a test, so error must not be null.
bool Fail(std::string* error, const std::string& text) {
  *error = text;
  return false;
}

// A bounded view of bytes that reads forward; reading past its end sets bad.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // at_ never passes size_, so the subtraction cannot wrap. Once bad_ is set this is false for
  // good: later reads return 0 and do not advance, which lets the decoders test bad() at the end
  // of a loop instead of after each byte.
  bool Has(size_t n) const { return !bad_ && n <= size_ - at_; }
  unsigned U8() { return Has(1) ? data_[at_++] : Bad(); }
  // Reads the byte as two's complement: 0xFE gives -2. The packet decoders take the sign as the
  // choice between copying and repeating.
  int S8() { return static_cast<int8_t>(U8()); }
  unsigned U16() {
    if (!Has(2)) return Bad();
    const unsigned v = GetU16(data_ + at_);
    at_ += 2;
    return v;
  }
  // Returns a pointer into the viewed bytes, not a copy, or null when fewer than n are left.
  // Callers test it before copying.
  const uint8_t* Take(size_t n) {
    if (!Has(n)) {
      Bad();
      return nullptr;
    }
    const uint8_t* p = data_ + at_;
    at_ += n;
    return p;
  }
  bool bad() const { return bad_; }
  size_t Left() const { return size_ - at_; }

 private:
  unsigned Bad() {
    bad_ = true;
    return 0;
  }
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  bool bad_ = false;
};

// The picture of a FLIC as its chunks build it: palette indices and the palette.
struct FlicCanvas {
  int width = 0, height = 0;
  bool asWritten = false;  // refuse what the renderer never writes, as its tests do
  std::vector<uint8_t> pixels;
  // Packed with red in the low byte, as DecodePalette builds them, and all zero until a palette
  // chunk sets them. A chunk may set just some colours; the others stay from earlier frames.
  uint32_t palette[256] = {};

  // y is not checked here: the decoders must refuse a line at or past height before they ask for
  // it.
  uint8_t* Line(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
};

// Each packet says how many colours to leave alone and how many to set. index runs on from packet
// to packet: skip 10, set 5, then skip 2 goes on at colour 17.
bool DecodePalette(Reader& r, bool sixBits, FlicCanvas* c, std::string* error) {
  const unsigned packets = r.U16();
  unsigned index = 0;
  for (unsigned p = 0; p < packets && !r.bad(); ++p) {
    index += r.U8();
    unsigned count = r.U8();
    // The count is one byte and cannot hold 256, so 0 stands for it. A packet of skip 0 and count
    // 0 sets the whole palette.
    if (count == 0) count = 256;
    if (index + count > 256) return Fail(error, "a palette chunk sets colours past the 256th");
    for (unsigned k = 0; k < count; ++k) {
      unsigned rgb[3];
      for (unsigned& v : rgb) {
        v = r.U8();
        if (sixBits) {
          if (v > 63) return Fail(error, "a 64-level palette holds a value above 63");
          // Copying the top bits into the low ones makes full intensity reach the top: 63 gives
          // 252 | 3 = 255 and 32 gives 128 | 2 = 130, where the shift alone would stop at 252.
          v = (v << 2) | (v >> 4);  // 0-63 spread over 0-255
        }
      }
      c->palette[index++] = rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
    }
  }
  return r.bad() ? Fail(error, "a palette chunk is cut short") : true;
}

// Fills the whole picture, line by line, without need of the frame before. Here a positive count
// repeats one byte and a negative one copies bytes, the reverse of both line deltas.
bool DecodeByteRun(Reader& r, FlicCanvas* c, std::string* error) {
  for (int y = 0; y < c->height; ++y) {
    uint8_t* line = c->Line(y);
    r.U8();  // the packet count, which readers go without: the width ends the line
    int x = 0;
    while (x < c->width && !r.bad()) {
      const int n = r.S8();
      if (n > 0) {
        if (x + n > c->width) return Fail(error, "a byte run packet runs past its line");
        std::memset(line + x, r.U8(), n);
        x += n;
      } else if (n < 0) {
        // n is negative here, so x - n moves forward: at x = 10 a count of -4 copies four bytes
        // and ends at x = 14.
        if (x - n > c->width) return Fail(error, "a byte run packet runs past its line");
        const uint8_t* bytes = r.Take(-n);
        if (bytes) std::memcpy(line + x, bytes, -n);
        x -= n;
      } else {
        return Fail(error, "a byte run packet of count 0");
      }
    }
    if (r.bad()) break;
  }
  return r.bad() ? Fail(error, "a byte run chunk is cut short") : true;
}

// Changes a run of consecutive lines and leaves the rest of the canvas as the frame before left
// it. A line with 0 packets stays as it is but still counts as one of the lines.
bool DecodeFliDelta(Reader& r, FlicCanvas* c, std::string* error) {
  const int first = static_cast<int>(r.U16());
  const int lines = static_cast<int>(r.U16());
  if (first + lines > c->height) return Fail(error, "a line delta changes lines below the frame");
  for (int y = first; y < first + lines && !r.bad(); ++y) {
    uint8_t* line = c->Line(y);
    const unsigned packets = r.U8();
    int x = 0;
    for (unsigned p = 0; p < packets && !r.bad(); ++p) {
      // The skip counts from the end of the packet before, not from the line's start: after a
      // packet that ended at x = 20, a skip of 5 goes to 25.
      x += r.U8();
      const int n = r.S8();
      const int count = n < 0 ? -n : n;
      // S8 also returns 0 when the bytes have run out, so bad() is asked too: a chunk cut short is
      // then reported as that and not as a packet of count 0.
      if (n == 0 && c->asWritten && !r.bad()) return Fail(error, "a line delta packet of count 0");
      if (x + count > c->width) return Fail(error, "a line delta packet runs past its line");
      if (n > 0) {
        const uint8_t* bytes = r.Take(n);
        if (bytes) std::memcpy(line + x, bytes, n);
      } else {
        std::memset(line + x, r.U8(), count);
      }
      x += count;
    }
  }
  return r.bad() ? Fail(error, "a line delta chunk is cut short") : true;
}

bool DecodeFlcDelta(Reader& r, FlicCanvas* c, std::string* error) {
  int lines = static_cast<int>(r.U16());
  int y = 0;
  while (lines > 0 && !r.bad()) {
    const unsigned op = r.U16();
    if (r.bad()) break;
    if ((op & 0xC000) == 0xC000) {
      // The opcode is a negative 16-bit number: 0xFFFE gives 0x10000 - 0xFFFE = 2 lines.
      y += 0x10000 - op;  // skip that many lines
      continue;
    }
    // Tested after the skips and before Line, because a skip may carry y past the last line. A
    // skip that no changed line follows is never tested, as it writes nothing.
    if (y >= c->height) return Fail(error, "a line delta changes lines below the frame");
    uint8_t* line = c->Line(y);
    if ((op & 0xC000) == 0x8000) {
      // Common readers put that pixel in the line's padding instead: a movie for them does without.
      if (c->asWritten) return Fail(error, "a line delta sets a line's last pixel by its opcode");
      // Packets here write two pixels at a time, so in a line of odd width that starts at an even
      // x they cannot reach the last pixel; this opcode sets it alone.
      line[c->width - 1] = static_cast<uint8_t>(op & 0xFF);
      continue;  // the packet count of the same line follows
    }
    if ((op & 0xC000) == 0x4000) return Fail(error, "a line delta holds an opcode of no meaning");
    int x = 0;
    for (unsigned p = 0; p < op && !r.bad(); ++p) {
      x += r.U8();
      const int n = r.S8();
      const int words = n < 0 ? -n : n;
      if (n == 0 && c->asWritten && !r.bad()) return Fail(error, "a line delta packet of count 0");
      // Counts are in words of two pixels: at x = 4 a count of 3 ends at pixel 10. The test comes
      // before either kind of write, so both stay inside the line.
      if (x + 2 * words > c->width) return Fail(error, "a line delta packet runs past its line");
      if (n > 0) {
        const uint8_t* bytes = r.Take(2 * words);
        if (bytes) std::memcpy(line + x, bytes, 2 * words);
      } else {
        const uint8_t* word = r.Take(2);
        // Repeats the pair, not a single byte: the word 1, 2 with a count of -3 writes 1, 2, 1, 2,
        // 1, 2.
        for (int k = 0; word && k < words; ++k) std::memcpy(line + x + 2 * k, word, 2);
      }
      x += 2 * words;
    }
    ++y;
    --lines;
  }
  return r.bad() ? Fail(error, "a line delta chunk is cut short") : true;
}

bool DecodeSubChunk(unsigned type, Reader& data, bool fli, FlicCanvas* c, std::string* error) {
  // Strict mode allows a .fli the types 11, 12 and 15 and a .flc the types 4, 7 and 15. The test
  // stands before the switch because the switch itself accepts more, such as a .fli delta in a
  // .flc.
  if (c->asWritten && !(type == 15 || type == (fli ? 11u : 4u) || type == (fli ? 12u : 7u)))
    return Fail(error, "a chunk of type " + std::to_string(type) + ", which the renderer does not write here");
  switch (type) {
    case 4:
      return DecodePalette(data, false, c, error);
    case 11:
      return DecodePalette(data, true, c, error);
    case 15:
      return DecodeByteRun(data, c, error);
    case 7:
      if (fli) return Fail(error, "a .flc line delta in a .fli movie");
      return DecodeFlcDelta(data, c, error);
    case 12:
      return DecodeFliDelta(data, c, error);
    case 13:
      // Sets palette index 0 everywhere, so the colour shown is whatever the palette holds at 0.
      // The chunk carries no data to read.
      std::memset(c->pixels.data(), 0, c->pixels.size());
      return true;
    case 16: {
      const uint8_t* raw = data.Take(c->pixels.size());
      if (!raw) return Fail(error, "a copied frame is cut short");
      std::memcpy(c->pixels.data(), raw, c->pixels.size());
      return true;
    }
    default:
      return true;  // thumbnails and chunks of other programs say nothing about the picture
  }
}

// Colours are looked up now, not when shown: a later frame may change the palette and must not
// recolour the pictures already kept.
void KeepPicture(const FlicCanvas& c, DecodedMovie* movie) {
  std::vector<uint32_t> picture(c.pixels.size());
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = c.palette[c.pixels[i]];
  movie->pictures.push_back(std::move(picture));
}

bool DecodeFlic(const Source& source, const DecodeOptions& options, DecodedMovie* movie, std::string* error) {
  const bool keepPictures = options.keepPictures;
  MovieStructure* structure = options.structure;
  const uint64_t size = source.Size();
  uint8_t data[kFlicHeader];
  if (size < kFlicHeader || !source.Read(0, data, kFlicHeader)) return Fail(error, "shorter than a FLIC header");
  const unsigned type = GetU16(data + 4);
  const bool fli = type == 0xAF11;
  movie->type = fli ? MovieType::Fli : MovieType::Flc;
  if (GetU32(data) != size)
    return Fail(error,
                "the header gives the file " + std::to_string(GetU32(data)) + " bytes, it has " + std::to_string(size));
  const int frames = static_cast<int>(GetU16(data + 6));
  movie->width = static_cast<int>(GetU16(data + 8));
  movie->height = static_cast<int>(GetU16(data + 10));
  const unsigned depth = GetU16(data + 12);
  // A .fli may leave its depth field 0; a .flc must say 8.
  if (depth != 8 && !(fli && depth == 0)) return Fail(error, "not an 8-bit FLIC");
  if (movie->width < 1 || movie->height < 1 || movie->width > kMaxFlicSide || movie->height > kMaxFlicSide)
    return Fail(error, "a FLIC is 1 to 4096 pixels wide and high");
  if (frames < 1) return Fail(error, "the header counts no frame");
  const uint32_t speed = GetU32(data + 16);
  // A speed of 0 is taken as the common default of 5/70 s.
  movie->millisecondsPerFrame = fli ? (speed ? speed : 5) * 1000.0 / 70.0 : (speed ? speed : 71);
  movie->pixelAspect = 1;
  // Both fields must be non-zero, otherwise pixels stay square. Values of 6 and 5 give 5 / 6,
  // about 0.83: pixels narrower than they are high.
  if (!fli && GetU16(data + 38) && GetU16(data + 40))
    movie->pixelAspect = static_cast<double>(GetU16(data + 40)) / GetU16(data + 38);

  if (structure) {
    structure->flicFlags = GetU16(data + 14);
    structure->depth = depth;
    structure->speed = speed;
    structure->aspectX = GetU16(data + 38);
    structure->aspectY = GetU16(data + 40);
    structure->frame1Offset = GetU32(data + 80);
    structure->frame2Offset = GetU32(data + 84);
  }
  FlicCanvas canvas;
  canvas.asWritten = options.asWritten;
  canvas.width = movie->width;
  canvas.height = movie->height;
  canvas.pixels.assign(static_cast<size_t>(canvas.width) * canvas.height, 0);
  // No frame of this size needs more: a byte run at its worst, a palette and more.
  const uint64_t mostFrameBytes = 4 * canvas.pixels.size() + (1 << 20);
  Window headers(source);
  std::vector<uint8_t> frame;  // one frame chunk at a time
  int chunks = 0;
  // Chunks are followed from the end of the header by their own sizes. The frame offsets in the
  // header are recorded for the structure but do not steer the reading.
  uint64_t at = kFlicHeader;
  while (at < size) {
    uint8_t head[6];
    if (size - at < 6 || !headers.Read(at, head, 6))
      return Fail(error, "a chunk header is cut short at byte " + std::to_string(at));
    const uint32_t chunkSize = GetU32(head);
    const unsigned chunkType = GetU16(head + 4);
    // A size of at least 6 makes each round move forward, so the loop ends. Comparing with size -
    // at keeps the chunk inside the file without a sum that could overflow.
    if (chunkSize < 6 || chunkSize > size - at)
      return Fail(error, "the chunk at byte " + std::to_string(at) + " runs past the end of the file");
    if (chunkType != kFrameChunk && options.asWritten)
      return Fail(error, "the chunk at byte " + std::to_string(at) + " is no frame");
    if (chunkType == kFrameChunk) {
      if (chunkSize < 16) return Fail(error, "a frame chunk shorter than its header");
      // chunks counts the frames already decoded, so one more than the header's number passes as
      // the ring frame: with 10 in the header the 11th is accepted and the 12th refused.
      if (chunks > frames) return Fail(error, "more frames than the header counts and the ring frame");
      // Must come before the resize, so that a chunk's claimed size cannot ask for more memory
      // than a frame of this picture could use.
      if (chunkSize > mostFrameBytes)
        return Fail(error, "frame " + std::to_string(chunks + 1) + " is larger than any frame of its size");
      frame.resize(chunkSize);
      if (!source.Read(at, frame.data(), chunkSize)) return Fail(error, "cannot be read");
      const unsigned subChunks = GetU16(frame.data() + 6);
      MovieStructure::FlicFrame* record = nullptr;
      if (structure) {
        record = &structure->flicFrames.emplace_back();
        // The cast loses nothing: the file's size was found equal to a 32-bit header field, so
        // each offset in it fits.
        record->offset = static_cast<uint32_t>(at);
        record->size = chunkSize;
      }
      // The frame's own header takes 16 bytes. From here sub never passes end, since each chunk is
      // checked against end - sub before it is added, so the unsigned subtraction cannot wrap.
      size_t sub = 16;
      const size_t end = chunkSize;
      for (unsigned s = 0; s < subChunks; ++s) {
        if (end - sub < 6) return Fail(error, "frame " + std::to_string(chunks + 1) + " is cut short");
        const uint32_t subSize = GetU32(frame.data() + sub);
        if (subSize < 6 || subSize > end - sub)
          return Fail(error, "a chunk of frame " + std::to_string(chunks + 1) + " runs past its frame");
        if (subSize % 2 && options.asWritten)
          return Fail(error, "a chunk of frame " + std::to_string(chunks + 1) + " has an odd size");
        std::string why;
        const unsigned subType = GetU16(frame.data() + sub + 4);
        if (record) record->chunkTypes.push_back(subType);
        // The reader sees this chunk's data alone, without its 6-byte header, so a packet that
        // runs too far fails instead of reading into the next chunk.
        Reader body(frame.data() + sub + 6, subSize - 6);
        if (!DecodeSubChunk(subType, body, fli, &canvas, &why))
          return Fail(error, "frame " + std::to_string(chunks + 1) + ": " + why);
        // A pad byte may follow; more is what no writer of ours leaves.
        if (options.asWritten && body.Left() > 1)
          return Fail(error, "frame " + std::to_string(chunks + 1) + ": bytes after what a chunk holds");
        sub += subSize;
      }
      if (options.asWritten && sub != end)
        return Fail(error, "frame " + std::to_string(chunks + 1) + " holds bytes after its chunks");
      if (record) {
        // Copied after all chunks of the frame: a palette chunk may stand before or after the
        // pixels, and both belong to the same picture.
        record->indices = canvas.pixels;
        record->colours.resize(canvas.pixels.size());
        for (size_t i = 0; i < canvas.pixels.size(); ++i) record->colours[i] = canvas.palette[canvas.pixels[i]];
      }
      // The ring frame is decoded and recorded like the others but gives no picture. It still
      // changes the canvas, so the palette stored at the end is the one after it.
      if (keepPictures && chunks < frames) KeepPicture(canvas, movie);
      ++chunks;
    }
    at += chunkSize;
  }
  if (chunks < frames)
    return Fail(error,
                "the header counts " + std::to_string(frames) + " frames, the file holds " + std::to_string(chunks));
  movie->frames = frames;
  movie->ringFrame = chunks == frames + 1;
  if (structure) structure->palette.assign(canvas.palette, canvas.palette + 256);
  return true;
}

// data points into the body given to RiffChunks, so that buffer must neither move nor go while the
// chunk is in use.
struct RiffChunk {
  char code[5] = {};
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};

// The chunks of a RIFF list's body in memory, in order; false when one runs past the body.
bool RiffChunks(const uint8_t* body, size_t size, std::vector<RiffChunk>* chunks) {
  size_t at = 0;
  while (at < size) {
    if (size - at < 8) return false;
    RiffChunk c;
    std::memcpy(c.code, body + at, 4);
    c.size = GetU32(body + at + 4);
    if (c.size > size - at - 8) return false;
    c.data = body + at + 8;
    chunks->push_back(c);
    // Chunks start on even offsets: one of 3 bytes takes 8 + 3 + 1 = 12 bytes, though its size
    // field says 3.
    at += 8 + c.size + (c.size % 2);
    if (at > size) at = size;  // the last chunk's pad byte may be left out
  }
  return true;
}

bool IsList(const RiffChunk& c, const char* type) {
  // For a list, data starts with its four-letter type. The size is tested first, so a list too
  // short to hold one is not read past its end.
  return std::memcmp(c.code, "LIST", 4) == 0 && c.size >= 4 && std::memcmp(c.data, type, 4) == 0;
}

// A chunk of the file, where its data starts.
struct FileChunk {
  char code[4];
  uint64_t data;
  uint32_t size;
  char listType[4];  // a LIST's type; zeros otherwise
};

// Calls each(chunk) for the chunks of a list body in the file, in order; false when one runs past it or
// each says stop (then *stopped).
template <typename Each>
bool WalkChunks(Window& window, uint64_t body, uint64_t size, Each&& each) {
  uint64_t at = 0;
  while (at < size) {
    uint8_t head[12];
    if (size - at < 8 || !window.Read(body + at, head, 8)) return false;
    // Zeroed so that listType matches no list name when the chunk is no LIST or is too short for a
    // type.
    FileChunk c{};
    std::memcpy(c.code, head, 4);
    c.size = GetU32(head + 4);
    if (c.size > size - at - 8) return false;
    c.data = body + at + 8;
    if (std::memcmp(c.code, "LIST", 4) == 0 && c.size >= 4 && !window.Read(c.data, c.listType, 4)) return false;
    // A stop asked for by each also returns true. A caller that stops because of an error must
    // keep that in a variable of its own, as WalkFrames and CheckAsWritten do with ok.
    if (!each(c)) return true;
    // Summed in 64 bits, since a size close to 4 GB would wrap a 32-bit sum and send the walk back
    // to bytes already seen.
    at += 8 + uint64_t{c.size} + (c.size % 2);
    if (at > size) at = size;  // the last chunk's pad byte may be left out
  }
  return true;
}

bool IsFrameChunk(const FileChunk& c) {
  return std::memcmp(c.code, "00db", 4) == 0 || std::memcmp(c.code, "00dc", 4) == 0;
}

// Calls frame(chunk) for the frames of the movi list, "rec " lists included, in order.
template <typename Each>
bool WalkFrames(Window& window, uint64_t body, uint64_t size, int depth, Each& frame) {
  if (depth > kMostListDepth) return false;
  bool ok = true;
  const bool walked = WalkChunks(window, body, size, [&](const FileChunk& c) {
    // The nested body starts after the list's type, hence the + 4 and - 4. A list whose type
    // matched holds at least those four bytes, so the size cannot wrap.
    if (std::memcmp(c.code, "LIST", 4) == 0 && std::memcmp(c.listType, "rec ", 4) == 0)
      ok = WalkFrames(window, c.data + 4, c.size - 4, depth + 1, frame);
    else if (IsFrameChunk(c))
      frame(c);
    return ok;
  });
  // walked tells of this list's own chunks, ok of the nested ones: a failure inside a nested list
  // stops the walk, which then still returns true.
  return walked && ok;
}

// What the renderer writes and nothing else: its headers in their order and sizes, frames of one size
// in "00db" chunks, and an index of every frame as a key frame.
bool CheckAsWritten(const std::vector<RiffChunk>& hdrl, const std::vector<RiffChunk>& strl, unsigned bits,
                    Window& window, uint64_t moviBody, uint64_t moviSize, uint64_t frameBytes, uint64_t indexAt,
                    uint64_t indexSize, MovieStructure* structure, std::string* error) {
  // The format header takes 40 bytes; with 8 bits per pixel 256 palette entries of 4 bytes follow,
  // 1064 in all.
  const uint32_t strfSize = bits == 8 ? 40 + 1024 : 40;
  if (hdrl.size() != 2 || std::memcmp(hdrl[0].code, "avih", 4) != 0 || hdrl[0].size != 56 || !IsList(hdrl[1], "strl") ||
      strl.size() != 2 || std::memcmp(strl[0].code, "strh", 4) != 0 || strl[0].size != 56 ||
      std::memcmp(strl[1].code, "strf", 4) != 0 || strl[1].size != strfSize)
    return Fail(error, "the AVI's headers are not those the renderer writes");
  if (!indexAt) return Fail(error, "the AVI has no index");
  if (indexSize % 16) return Fail(error, "the AVI's index entries are of the wrong size");
  const uint64_t entries = indexSize / 16;
  // A copy with its own buffer: the walk reads frame headers in one place while the index is read
  // in another, and a shared window would be reloaded at nearly each turn.
  Window index(window);
  uint64_t n = 0;
  bool ok = true;
  const bool walked = WalkChunks(window, moviBody, moviSize, [&](const FileChunk& c) {
    uint8_t entry[16];
    // Index offsets count from the word "movi", which stands 4 bytes before the body, to the
    // frame's chunk header. With the body at 1000 the first frame's data is at 1008, and the
    // offset is 1000 - 996 = 4.
    const uint64_t offset = c.data - 8 - (moviBody - 4);
    ok = std::memcmp(c.code, "00db", 4) == 0 && c.size == frameBytes && n < entries &&
         index.Read(indexAt + 16 * n, entry, 16) && std::memcmp(entry, "00db", 4) == 0 && GetU32(entry + 4) == 0x10 &&
         GetU32(entry + 8) == offset && GetU32(entry + 12) == c.size;
    ++n;
    return ok;
  });
  // n must equal the entries as well, otherwise an index with entries left over after the last
  // frame would pass.
  if (!walked || !ok || n != entries) return Fail(error, "the AVI's frames or index are not laid out as written");
  if (structure) structure->indexEntries = static_cast<uint32_t>(entries);
  return true;
}

bool DecodeAvi(const Source& source, const DecodeOptions& options, DecodedMovie* movie, std::string* error) {
  const bool keepPictures = options.keepPictures;
  MovieStructure* structure = options.structure;
  movie->type = MovieType::Avi;
  const uint64_t size = source.Size();
  uint8_t riff[12];
  if (size < 12 || !source.Read(0, riff, 12) || std::memcmp(riff + 8, "AVI ", 4) != 0)
    return Fail(error, "not an AVI file");
  if (static_cast<uint64_t>(GetU32(riff + 4)) + 8 != size)
    return Fail(error, "the RIFF header gives the file " + std::to_string(GetU32(riff + 4) + 8ull) + " bytes, it has " +
                           std::to_string(size));
  Window window(source);
  std::vector<uint8_t> headerList;
  bool haveHeaders = false, haveMovi = false;
  uint64_t moviBody = 0, moviSize = 0, indexAt = 0, indexSize = 0;
  bool tooLarge = false;
  const bool walked = WalkChunks(window, 12, size - 12, [&](const FileChunk& c) {
    // Position 0 holds the RIFF header, so 0 can mean that no index was found. Of the index, the
    // headers and the frame list the first one counts and later ones are passed over.
    if (std::memcmp(c.code, "idx1", 4) == 0 && !indexAt) {
      indexAt = c.data;
      indexSize = c.size;
    }
    if (std::memcmp(c.code, "LIST", 4) != 0 || c.size < 4) return true;
    if (std::memcmp(c.listType, "hdrl", 4) == 0 && !haveHeaders) {
      haveHeaders = true;
      if (c.size > kMostAviHeaderBytes) {
        tooLarge = true;
        return false;
      }
      headerList.resize(c.size);
      if (!source.Read(c.data, headerList.data(), c.size)) return false;
    } else if (std::memcmp(c.listType, "movi", 4) == 0 && !haveMovi) {
      haveMovi = true;
      moviBody = c.data + 4;
      moviSize = c.size - 4;
    }
    return true;
  });
  if (tooLarge) return Fail(error, "the AVI's headers are larger than any AVI's");
  if (!walked) return Fail(error, "a chunk runs past the end of the file");
  // These point into hdrl and strl, so each is set when its vector has its final content; adding
  // chunks afterwards could move the elements and leave the pointers dangling.
  const RiffChunk *avih = nullptr, *strh = nullptr, *strf = nullptr;
  std::vector<RiffChunk> hdrl, strl;
  if (haveHeaders && !RiffChunks(headerList.data() + 4, headerList.size() - 4, &hdrl))
    return Fail(error, "the AVI headers are cut short");
  for (const RiffChunk& c : hdrl) {
    if (std::memcmp(c.code, "avih", 4) == 0 && !avih) avih = &c;
    // The first stream list that holds chunks is taken and the others are skipped, so a sound
    // stream after the video does no harm.
    if (IsList(c, "strl") && strl.empty() && !RiffChunks(c.data + 4, c.size - 4, &strl))
      return Fail(error, "the stream headers are cut short");
  }
  for (const RiffChunk& c : strl) {
    if (std::memcmp(c.code, "strh", 4) == 0 && !strh) strh = &c;
    if (std::memcmp(c.code, "strf", 4) == 0 && !strf) strf = &c;
  }
  if (!avih || avih->size < 40 || !strh || strh->size < 32 || !strf || strf->size < 40 || !haveMovi)
    return Fail(error, "the AVI lacks its main header, stream headers or frames");
  if (std::memcmp(strh->data, "vids", 4) != 0) return Fail(error, "the AVI's first stream is no video");
  const uint8_t* bih = strf->data;
  const uint32_t bihSize = GetU32(bih);
  // Read as a signed number, so a width with the top bit set becomes negative and is refused
  // below.
  const int width = static_cast<int32_t>(GetU32(bih + 4));
  const int32_t height = static_cast<int32_t>(GetU32(bih + 8));
  const unsigned bits = GetU16(bih + 14);
  const uint32_t compression = GetU32(bih + 16);
  if (compression != 0) return Fail(error, "the AVI is compressed; only uncompressed frames are played");
  if (bits != 8 && bits != 24)
    return Fail(error, "the AVI has " + std::to_string(bits) + " bits per pixel, not 8 or 24");
  // Top-down frames give a negative height; the least int has no positive counterpart.
  const int64_t tall = height < 0 ? -static_cast<int64_t>(height) : height;
  if (width < 1 || tall < 1 || width > kMaxAviSide || tall > kMaxAviSide)
    return Fail(error, "an AVI is 1 to 32768 pixels wide and high");
  const int rows = static_cast<int>(tall);
  movie->width = width;
  movie->height = rows;
  uint32_t palette[256] = {};
  if (bits == 8) {
    uint32_t used = GetU32(bih + 32);
    if (used == 0 || used > 256) used = 256;
    // The header size is compared with the chunk first, so the subtraction cannot wrap. A chunk of
    // 1064 bytes with a header of 40 leaves 1024 / 4 = 256 entries, enough for a full palette.
    if (bihSize < 40 || bihSize > strf->size || (strf->size - bihSize) / 4 < used)
      return Fail(error, "the AVI's palette is cut short");
    for (uint32_t i = 0; i < used; ++i) {
      const uint8_t* e = bih + bihSize + 4 * i;
      // The file stores blue, green, red; the result has red in the low byte. Entries past used
      // stay 0, so pixels that name them come out black.
      palette[i] = e[2] | (e[1] << 8) | (e[0] << 16);
    }
  }
  const uint32_t scale = GetU32(strh->data + 20), rate = GetU32(strh->data + 24);
  const uint32_t micro = GetU32(avih->data);
  // The stream's own rate comes first: scale 1 and rate 25 give 40 ms. The main header's
  // microseconds serve when either is 0, and 40000 gives the same 40 ms.
  if (scale && rate)
    movie->millisecondsPerFrame = 1000.0 * scale / rate;
  else if (micro)
    movie->millisecondsPerFrame = micro / 1000.0;
  else
    return Fail(error, "the AVI has no frame rate");

  // First the frames' chunks alone: their count and sizes, before any picture is made.
  const size_t stride = (static_cast<size_t>(width) * (bits / 8) + 3) & ~size_t{3};
  const uint64_t frameBytes = uint64_t{stride} * rows;
  uint64_t count = 0, firstShort = 0;
  auto measure = [&](const FileChunk& c) {
    ++count;
    // Remembers the number of the first frame that is too short, counted from 1 so that 0 means
    // none. An empty chunk is allowed as a repeat, except as the first frame, which has nothing to
    // repeat.
    if (!firstShort && c.size < frameBytes && (c.size != 0 || count == 1)) firstShort = count;
  };
  if (!WalkFrames(window, moviBody, moviSize, 0, measure)) return Fail(error, "the frames run past their list");
  const uint32_t total = GetU32(avih->data + 16);
  if (count == 0) return Fail(error, "the AVI holds no frame");
  if (total != count)
    return Fail(error,
                "the header counts " + std::to_string(total) + " frames, the file holds " + std::to_string(count));
  if (firstShort) return Fail(error, "frame " + std::to_string(firstShort) + " is cut short");
  if (options.asWritten &&
      !CheckAsWritten(hdrl, strl, bits, window, moviBody, moviSize, frameBytes, indexAt, indexSize, structure, error))
    return false;
  movie->frames = static_cast<int>(count);
  if (structure) {
    structure->microsecondsPerFrame = micro;
    structure->totalFrames = total;
    structure->scale = scale;
    structure->rate = rate;
    structure->streamLength = GetU32(strh->data + 32);
    structure->bitsPerPixel = static_cast<int>(bits);
    if (bits == 8) structure->palette.assign(palette, palette + 256);
  }
  if (!keepPictures) return true;

  // The picture is allocated only once the file shows whole frames: its size is the data's, not what the
  // header claims.
  std::vector<uint32_t> picture(static_cast<size_t>(width) * rows, 0);
  std::vector<uint8_t> bytes(static_cast<size_t>(frameBytes));
  bool read = true;
  // picture lives outside the lambda, so it still holds the frame before when an empty chunk
  // comes. After a failed read the remaining frames are passed over, and read carries the failure
  // to the end of the walk.
  auto decode = [&](const FileChunk& c) {
    if (!read) return;
    if (c.size == 0) {  // a dropped frame repeats the one before
      movie->pictures.push_back(picture);
      return;
    }
    // Reads the measured frame size, not the chunk's: a longer chunk was let through and its extra
    // bytes are ignored.
    read = source.Read(c.data, bytes.data(), bytes.size());
    for (int y = 0; y < rows && read; ++y) {
      // A positive height means the rows are stored from the bottom up: of 3 rows, output row 0
      // comes from stored row 2. A negative height keeps their order.
      const uint8_t* row = bytes.data() + stride * (height > 0 ? rows - 1 - y : y);
      uint32_t* out = picture.data() + static_cast<size_t>(y) * width;
      if (bits == 8)
        for (int x = 0; x < width; ++x) out[x] = palette[row[x]];
      else
        for (int x = 0; x < width; ++x) out[x] = row[3 * x + 2] | (row[3 * x + 1] << 8) | (row[3 * x] << 16);
    }
    movie->pictures.push_back(picture);
  };
  if (!WalkFrames(window, moviBody, moviSize, 0, decode) || !read) return Fail(error, "cannot be read");
  return true;
}

// The movie is reset first, and a failure later on leaves in it what was decoded until then, so
// callers must go by the result before they use it.
bool Decode(const Source& source, const DecodeOptions& options, DecodedMovie* movie, std::string* error) {
  *movie = DecodedMovie{};
  uint8_t magic[6] = {};
  const uint64_t size = source.Size();
  if (size >= 4 && source.Read(0, magic, 4) && std::memcmp(magic, "RIFF", 4) == 0)
    return DecodeAvi(source, options, movie, error);
  // A FLIC starts with its size, so its type stands at byte 4, where 0xAF12 marks a .flc and
  // 0xAF11 a .fli. RIFF is tested first because its mark is at byte 0.
  if (size >= 6 && source.Read(0, magic, 6) && (GetU16(magic + 4) == 0xAF12 || GetU16(magic + 4) == 0xAF11))
    return DecodeFlic(source, options, movie, error);
  return Fail(error, "neither a FLIC nor an AVI movie");
}

}  // namespace

bool DecodeMovie(const uint8_t* data, size_t size, bool keepPictures, DecodedMovie* movie, std::string* error) {
  DecodeOptions options;
  options.keepPictures = keepPictures;
  // The source is a temporary that lives until Decode returns; the movie holds its own copies, so
  // the caller may free data afterwards.
  return Decode(MemorySource(data, size), options, movie, error);
}

bool DecodeMovieFile(const std::string& path, bool keepPictures, DecodedMovie* movie, std::string* error) {
  DecodeOptions options;
  options.keepPictures = keepPictures;
  return DecodeMovieFile(path, options, movie, error);
}

// Decode resets the movie, but it is not reached when the file does not open, so that branch does
// the reset itself.
bool DecodeMovieFile(const std::string& path, const DecodeOptions& options, DecodedMovie* movie, std::string* error) {
  RegularFile file;
  if (!file.Open(path)) {
    *movie = DecodedMovie{};
    // The two plain reasons share one short text; any other reason is added to it, as it tells
    // what is unusual about the path.
    return Fail(error, file.why() == "no such file" || file.why() == "permission denied"
                           ? "cannot be opened"
                           : "cannot be opened: " + file.why());
  }
  return Decode(FileSource(file), options, movie, error);
}

}  // namespace host
