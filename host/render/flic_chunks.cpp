#include "host/render/flic_chunks.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <vector>

namespace host {
namespace {

constexpr int kMaxPacket = 127;
// Bytes are compared eight at a time, the first that differs found from the lowest bits.
static_assert(std::endian::native == std::endian::little);

size_t BeginChunk(Bytes* out, unsigned type) {
  const size_t start = out->size();
  AppendU32(out, 0);
  AppendU16(out, type);
  return start;
}

void EndChunk(Bytes* out, size_t start) {
  if ((out->size() - start) % 2) out->push_back(0);
  PutU32(out, start, static_cast<uint32_t>(out->size() - start));
}

// The first byte at or after from where the two lines differ, else size; eight bytes at a time.
size_t FirstDifference(const uint8_t* a, const uint8_t* b, size_t from, size_t size) {
  for (; from + 8 <= size; from += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + from, 8);
    std::memcpy(&y, b + from, 8);
    if (x != y) return from + std::countr_zero(x ^ y) / 8;  // little-endian: the lowest byte comes first
  }
  while (from < size && a[from] == b[from]) ++from;
  return from;
}

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// Where the bytes equal to line[from] that follow it end, at most at end.
int SameBytesFrom(const uint8_t* line, int from, int end) {
  const uint64_t repeated = line[from] * kEveryByte;
  int x = from + 1;
  for (; x + 8 <= end; x += 8) {
    uint64_t word;
    std::memcpy(&word, line + x, 8);
    if (word != repeated) return x + std::countr_zero(word ^ repeated) / 8;
  }
  while (x < end && line[x] == line[from]) ++x;
  return x;
}

// The first x from from on, below end, that starts three equal bytes within the line's width; else end.
int TripleAtOrAfter(const uint8_t* line, int from, int end, int width) {
  int x = from;
  // Eight starts at a time while their three bytes all lie in the line.
  for (; x + 8 <= end && x + 10 <= width; x += 8) {
    uint64_t a, b, c;
    std::memcpy(&a, line + x, 8);
    std::memcpy(&b, line + x + 1, 8);
    std::memcpy(&c, line + x + 2, 8);
    const uint64_t differs = (a ^ b) | (a ^ c);
    // A zero byte of differs is a start; the lowest set bit of this marks the first exactly.
    const uint64_t zero = (differs - kEveryByte) & ~differs & (kEveryByte << 7);
    if (zero) return x + std::countr_zero(zero) / 8;
  }
  while (x < end && !(x + 2 < width && line[x] == line[x + 1] && line[x] == line[x + 2])) ++x;
  return x;
}

// Packets of one line of a line delta, in units of Size pixels (one for .fli, two for .flc). Unit u starts
// at byte u * Size of the line, and one byte further from unit shifted on, so that units follow each other
// without a gap except between shifted - 1 and shifted; the bytes no unit covers are the same before and
// after. A packet is a skip over bytes left as they were, then a positive count of units copied as they
// are, or a negative count of times one unit is repeated; a packet covers units that follow each other
// without a gap.
template <int Size>
class LinePackets {
 public:
  LinePackets(const uint8_t* before, const uint8_t* after, int lineBytes, int units, int shifted)
      : before_(before), after_(after), lineBytes_(lineBytes), units_(units), shifted_(shifted) {}

  // Appends the packets; returns their number.
  int Encode(Bytes* out) const {
    const int units = units_;
    auto at = [&](int u) { return u * Size + (u >= shifted_ ? 1 : 0); };
    auto changed = [&](int u) { return !Equal(before_ + at(u), after_ + at(u)); };
    auto same = [&](int a, int b) { return Equal(after_ + at(a), after_ + at(b)); };
    auto follows = [&](int u) { return u != shifted_; };
    int packets = 0;
    int x = 0;  // the byte the next skip starts from
    int u = 0;
    for (;;) {
      if (u < units)
        u = std::max(u, UnitAtOrAfter(static_cast<int>(FirstDifference(before_, after_, at(u), lineBytes_))));
      while (u < units && !changed(u)) ++u;
      if (u >= units) break;
      // A skip the packet cannot hold is bridged by copying bytes that are the same before and after.
      while (at(u) - x > kMaxSkip) {
        AppendU8(out, kMaxSkip - 1);
        AppendU8(out, 1);
        out->insert(out->end(), after_ + x + kMaxSkip - 1, after_ + x + kMaxSkip - 1 + Size);
        x += kMaxSkip - 1 + Size;
        ++packets;
      }
      AppendU8(out, at(u) - x);
      const int run = RunFrom(u);
      int end = u + run;
      if (run >= 2) {
        AppendU8(out, static_cast<uint8_t>(-run));
        out->insert(out->end(), after_ + at(u), after_ + at(u) + Size);
      } else {
        end = u + 1;
        while (end < units && end - u < kMaxPacket && follows(end)) {
          if (!changed(end) && (end + 1 >= units || !follows(end + 1) || !changed(end + 1))) break;
          if (end + 2 < units && follows(end + 1) && follows(end + 2) && same(end, end + 1) && same(end, end + 2))
            break;
          ++end;
        }
        AppendU8(out, end - u);
        out->insert(out->end(), after_ + at(u), after_ + at(end - 1) + Size);
      }
      x = at(end - 1) + Size;
      u = end;
      ++packets;
    }
    return packets;
  }

 private:
  static constexpr int kMaxSkip = 255;
  static bool Equal(const uint8_t* a, const uint8_t* b) {
    if constexpr (Size == 1) {
      return *a == *b;
    } else {
      uint16_t x, y;
      std::memcpy(&x, a, 2);
      std::memcpy(&y, b, 2);
      return x == y;
    }
  }
  // How many units from u on (at least 1) repeat unit u and follow each other, at most a packet's.
  int RunFrom(int u) const {
    const int limit = std::min(u < shifted_ ? shifted_ : units_, u + kMaxPacket);
    const uint8_t* first = after_ + u * Size + (u >= shifted_ ? 1 : 0);
    uint64_t repeated;
    if constexpr (Size == 1) {
      repeated = first[0] * 0x0101010101010101ull;
    } else {
      uint16_t unit;
      std::memcpy(&unit, first, 2);
      repeated = unit * 0x0001000100010001ull;
    }
    constexpr int kPerWord = 8 / Size;
    int run = 1;
    for (; u + run + kPerWord <= limit; run += kPerWord) {
      uint64_t word;
      std::memcpy(&word, first + run * Size, 8);
      if (word != repeated) return run + std::countr_zero(word ^ repeated) / 8 / Size;
    }
    while (u + run < limit && Equal(first + run * Size, first)) ++run;
    return run;
  }
  // The first unit that ends past byte p: the units before it hold only bytes before p.
  int UnitAtOrAfter(int p) const {
    const int plain = p / Size;
    return plain < shifted_ ? plain : std::max(shifted_, (p - 1) / Size);
  }

  const uint8_t* before_;
  const uint8_t* after_;
  int lineBytes_;
  int units_;
  int shifted_;
};

// The words of a .flc line delta. Words cover pixel pairs from column 0; in a line of odd width the last
// pixel can only be reached by a word that starts at an odd column, so when it changed the words after a
// pixel left alone at an even column move over by one. (The format's own opcode for the last pixel is read
// wrongly by common readers, so it is not used.) *units words, those from *shifted on moved over; false
// when no such pixel exists.
bool FlcWords(const uint8_t* before, const uint8_t* after, int width, int* units, int* shifted) {
  *units = width / 2;
  *shifted = *units;
  if (width % 2 == 0 || before[width - 1] == after[width - 1]) return true;
  for (int x = width - 3; x >= 0; x -= 2)
    if (before[x] == after[x]) {
      *shifted = x / 2;
      return true;
    }
  return false;
}

}  // namespace

void AppendPaletteChunk(FlicFormat format, const Palette& palette, Bytes* out) {
  assert(!palette.entries.empty() && palette.entries.size() <= 256);
  const bool sixBits = format == FlicFormat::Fli;
  const size_t start = BeginChunk(out, sixBits ? kFlicColour64 : kFlicColour256);
  AppendU16(out, 1);  // one packet: skip none, set all 256
  AppendU8(out, 0);
  AppendU8(out, 0);
  for (size_t i = 0; i < 256; ++i) {
    const PixelColor c = i < palette.entries.size() ? palette.entries[i] : 0;
    const int shift = sixBits ? 2 : 0;
    AppendU8(out, RedOf(c) >> shift);
    AppendU8(out, GreenOf(c) >> shift);
    AppendU8(out, BlueOf(c) >> shift);
  }
  EndChunk(out, start);
}

bool AppendByteRunChunk(const uint8_t* pixels, int width, int height, Bytes* out, size_t budget) {
  // At most a count byte per line and a byte per packet besides the pixels.
  out->reserve(out->size() + 16 + static_cast<size_t>(height) * (width + width / kMaxPacket + 3));
  const size_t start = BeginChunk(out, kFlicByteRun);
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = pixels + static_cast<size_t>(y) * width;
    const size_t countAt = out->size();
    AppendU8(out, 0);
    int packets = 0;
    int x = 0;
    while (x < width) {
      const int run = SameBytesFrom(line, x, std::min(width, x + kMaxPacket)) - x;
      if (run >= 3) {
        AppendU8(out, run);
        AppendU8(out, line[x]);
        x += run;
      } else {
        const int end = TripleAtOrAfter(line, x + 1, std::min(width, x + kMaxPacket), width);
        AppendU8(out, static_cast<uint8_t>(-(end - x)));
        out->insert(out->end(), line + x, line + end);
        x = end;
      }
      ++packets;
    }
    // The count is only a hint to readers; one that does not fit a byte is written as 0.
    (*out)[countAt] = static_cast<uint8_t>(packets <= 255 ? packets : 0);
    if (out->size() - start > budget) {
      out->resize(start);
      return false;
    }
  }
  EndChunk(out, start);
  if (out->size() - start > budget) {
    out->resize(start);
    return false;
  }
  return true;
}

DeltaChunk AppendFlcDeltaChunk(const uint8_t* before, const uint8_t* after, int width, int height, Bytes* out,
                               size_t budget) {
  const size_t start = BeginChunk(out, kFlicDeltaFlc);
  const size_t linesAt = out->size();
  AppendU16(out, 0);
  int lines = 0;
  int skipped = 0;
  for (int y = 0; y < height; ++y) {
    const size_t offset = static_cast<size_t>(y) * width;
    if (std::memcmp(before + offset, after + offset, width) == 0) {
      ++skipped;
      continue;
    }
    int units = 0, shifted = 0;
    if (!FlcWords(before + offset, after + offset, width, &units, &shifted)) {
      out->resize(start);
      return DeltaChunk::kNone;
    }
    while (skipped > 0) {
      const int n = std::min(skipped, 0x3FFF);
      AppendU16(out, static_cast<uint16_t>(-n));
      skipped -= n;
    }
    const size_t countAt = out->size();
    AppendU16(out, 0);
    PutU16(out, countAt, LinePackets<2>(before + offset, after + offset, width, units, shifted).Encode(out));
    ++lines;
    if (out->size() - start > budget) {
      out->resize(start);
      return DeltaChunk::kOverBudget;
    }
  }
  if (lines == 0) {
    out->resize(start);
    return DeltaChunk::kNone;
  }
  PutU16(out, linesAt, lines);
  EndChunk(out, start);
  if (out->size() - start > budget) {
    out->resize(start);
    return DeltaChunk::kOverBudget;
  }
  return DeltaChunk::kWritten;
}

DeltaChunk AppendFliDeltaChunk(const uint8_t* before, const uint8_t* after, int width, int height, Bytes* out,
                               size_t budget) {
  const size_t rowBytes = static_cast<size_t>(width);
  int first = 0;
  while (first < height && std::memcmp(before + first * rowBytes, after + first * rowBytes, rowBytes) == 0) ++first;
  if (first == height) return DeltaChunk::kNone;
  int last = height - 1;
  while (std::memcmp(before + last * rowBytes, after + last * rowBytes, rowBytes) == 0) --last;

  const size_t start = BeginChunk(out, kFlicDeltaFli);
  AppendU16(out, first);
  AppendU16(out, last - first + 1);
  for (int y = first; y <= last; ++y) {
    const size_t offset = y * rowBytes;
    const size_t countAt = out->size();
    AppendU8(out, 0);
    const int n = LinePackets<1>(before + offset, after + offset, width, width, width).Encode(out);
    if (n > 255) {
      out->resize(start);
      return DeltaChunk::kNone;
    }
    (*out)[countAt] = static_cast<uint8_t>(n);
    if (out->size() - start > budget) {
      out->resize(start);
      return DeltaChunk::kOverBudget;
    }
  }
  EndChunk(out, start);
  if (out->size() - start > budget) {
    out->resize(start);
    return DeltaChunk::kOverBudget;
  }
  return DeltaChunk::kWritten;
}

bool EncodeFlicFrame(FlicFormat format, const uint8_t* before, const uint8_t* after, int width, int height,
                     const Palette& palette, Bytes* frame, Bytes* scratch, bool deltaFirst) {
  frame->clear();
  AppendU32(frame, 0);
  AppendU16(frame, kFlicFrameChunk);
  AppendU16(frame, 0);
  frame->resize(16, 0);
  unsigned chunks = 0;
  bool delta = false;
  auto appendDelta = [&](size_t budget) {
    return format == FlicFormat::Flc ? AppendFlcDeltaChunk(before, after, width, height, frame, budget)
                                     : AppendFliDeltaChunk(before, after, width, height, frame, budget);
  };
  if (!before) {
    AppendPaletteChunk(format, palette, frame);
    AppendByteRunChunk(after, width, height, frame);
    chunks = 2;
  } else if (std::memcmp(before, after, static_cast<size_t>(width) * height) != 0) {
    chunks = 1;
    // The delta is kept when it is no larger than the whole frame. A chunk that grows past the other's
    // size is stopped there: it cannot be the one kept.
    scratch->clear();
    if (deltaFirst) {
      delta = appendDelta(SIZE_MAX) == DeltaChunk::kWritten;
      const size_t deltaSize = frame->size() - 16;
      // A whole frame takes at least a count and a packet of two bytes for every 127 pixels of each line.
      const size_t leastWhole = 6 + static_cast<size_t>(height) * (1 + 2 * ((width + kMaxPacket - 1) / kMaxPacket));
      if (!delta || deltaSize > leastWhole)
        delta = !AppendByteRunChunk(after, width, height, scratch, delta ? deltaSize - 1 : SIZE_MAX);
    } else {
      AppendByteRunChunk(after, width, height, scratch);
      delta = appendDelta(scratch->size()) == DeltaChunk::kWritten;
    }
    if (!delta) {
      frame->resize(16);
      frame->insert(frame->end(), scratch->begin(), scratch->end());
    }
  }
  PutU32(frame, 0, static_cast<uint32_t>(frame->size()));
  PutU16(frame, 6, chunks);
  return delta;
}

Bytes EncodeFlicFrame(FlicFormat format, const uint8_t* before, const uint8_t* after, int width, int height,
                      const Palette& palette) {
  Bytes frame, scratch;
  EncodeFlicFrame(format, before, after, width, height, palette, &frame, &scratch, true);
  return frame;
}

}  // namespace host
