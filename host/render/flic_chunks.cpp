#include "host/render/flic_chunks.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

namespace host {
namespace {

constexpr int kMaxPacket = 127;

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

// Packets of one line of a line delta, in units of one pixel (.fli) or two (.flc) that start at the given
// byte offsets of the line (increasing, never overlapping). A packet is a skip over bytes left as they
// were, then a positive count of units copied as they are, or a negative count of times one unit is
// repeated; a packet covers units that follow each other without a gap.
class LinePackets {
 public:
  LinePackets(const uint8_t* before, const uint8_t* after, int unitSize)
      : before_(before), after_(after), size_(unitSize) {}

  // Appends the packets for the units at these offsets; returns their number.
  int Encode(const std::vector<int>& at, Bytes* out) const {
    const int units = static_cast<int>(at.size());
    auto changed = [&](int u) { return std::memcmp(before_ + at[u], after_ + at[u], size_) != 0; };
    auto same = [&](int a, int b) { return std::memcmp(after_ + at[a], after_ + at[b], size_) == 0; };
    auto follows = [&](int u) { return at[u] == at[u - 1] + size_; };
    int packets = 0;
    int x = 0;  // the byte the next skip starts from
    int u = 0;
    for (;;) {
      while (u < units && !changed(u)) ++u;
      if (u >= units) break;
      // A skip the packet cannot hold is bridged by copying bytes that are the same before and after.
      while (at[u] - x > kMaxSkip) {
        AppendU8(out, kMaxSkip - 1);
        AppendU8(out, 1);
        out->insert(out->end(), after_ + x + kMaxSkip - 1, after_ + x + kMaxSkip - 1 + size_);
        x += kMaxSkip - 1 + size_;
        ++packets;
      }
      AppendU8(out, at[u] - x);
      int run = 1;
      while (u + run < units && run < kMaxPacket && follows(u + run) && same(u, u + run)) ++run;
      int end = u + run;
      if (run >= 2) {
        AppendU8(out, static_cast<uint8_t>(-run));
        out->insert(out->end(), after_ + at[u], after_ + at[u] + size_);
      } else {
        end = u + 1;
        while (end < units && end - u < kMaxPacket && follows(end)) {
          if (!changed(end) && (end + 1 >= units || !follows(end + 1) || !changed(end + 1))) break;
          if (end + 2 < units && follows(end + 1) && follows(end + 2) && same(end, end + 1) && same(end, end + 2))
            break;
          ++end;
        }
        AppendU8(out, end - u);
        out->insert(out->end(), after_ + at[u], after_ + at[end - 1] + size_);
      }
      x = at[end - 1] + size_;
      u = end;
      ++packets;
    }
    return packets;
  }

 private:
  static constexpr int kMaxSkip = 255;
  const uint8_t* before_;
  const uint8_t* after_;
  int size_;
};

// Where the words of a .flc line delta start. Words cover pixel pairs from column 0; in a line of odd
// width the last pixel can only be reached by a word that starts at an odd column, so when it changed
// the words after a pixel left alone at an even column move over by one. (The format's own opcode for
// the last pixel is read wrongly by common readers, so it is not used.) False when no such pixel exists.
bool FlcWordOffsets(const uint8_t* before, const uint8_t* after, int width, std::vector<int>* at) {
  at->clear();
  if (width % 2 == 0 || before[width - 1] == after[width - 1]) {
    for (int x = 0; x + 1 < width; x += 2) at->push_back(x);
    return true;
  }
  int gap = -1;
  for (int x = width - 3; x >= 0 && gap < 0; x -= 2)
    if (before[x] == after[x]) gap = x;
  if (gap < 0) return false;
  for (int x = 0; x + 1 < gap; x += 2) at->push_back(x);
  for (int x = gap + 1; x + 1 < width; x += 2) at->push_back(x);
  return true;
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

void AppendByteRunChunk(const uint8_t* pixels, int width, int height, Bytes* out) {
  const size_t start = BeginChunk(out, kFlicByteRun);
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = pixels + static_cast<size_t>(y) * width;
    const size_t countAt = out->size();
    AppendU8(out, 0);
    int packets = 0;
    int x = 0;
    while (x < width) {
      int run = 1;
      while (x + run < width && run < kMaxPacket && line[x + run] == line[x]) ++run;
      if (run >= 3) {
        AppendU8(out, run);
        AppendU8(out, line[x]);
        x += run;
      } else {
        int end = x + 1;
        while (end < width && end - x < kMaxPacket &&
               !(end + 2 < width && line[end] == line[end + 1] && line[end] == line[end + 2]))
          ++end;
        AppendU8(out, static_cast<uint8_t>(-(end - x)));
        out->insert(out->end(), line + x, line + end);
        x = end;
      }
      ++packets;
    }
    // The count is only a hint to readers; one that does not fit a byte is written as 0.
    (*out)[countAt] = static_cast<uint8_t>(packets <= 255 ? packets : 0);
  }
  EndChunk(out, start);
}

bool AppendFlcDeltaChunk(const uint8_t* before, const uint8_t* after, int width, int height, Bytes* out) {
  const size_t start = BeginChunk(out, kFlicDeltaFlc);
  const size_t linesAt = out->size();
  AppendU16(out, 0);
  int lines = 0;
  int skipped = 0;
  std::vector<int> words;
  for (int y = 0; y < height; ++y) {
    const size_t offset = static_cast<size_t>(y) * width;
    if (std::memcmp(before + offset, after + offset, width) == 0) {
      ++skipped;
      continue;
    }
    if (!FlcWordOffsets(before + offset, after + offset, width, &words)) {
      out->resize(start);
      return false;
    }
    while (skipped > 0) {
      const int n = std::min(skipped, 0x3FFF);
      AppendU16(out, static_cast<uint16_t>(-n));
      skipped -= n;
    }
    const size_t countAt = out->size();
    AppendU16(out, 0);
    PutU16(out, countAt, LinePackets(before + offset, after + offset, 2).Encode(words, out));
    ++lines;
  }
  if (lines == 0) {
    out->resize(start);
    return false;
  }
  PutU16(out, linesAt, lines);
  EndChunk(out, start);
  return true;
}

bool AppendFliDeltaChunk(const uint8_t* before, const uint8_t* after, int width, int height, Bytes* out) {
  const size_t rowBytes = static_cast<size_t>(width);
  int first = 0;
  while (first < height && std::memcmp(before + first * rowBytes, after + first * rowBytes, rowBytes) == 0) ++first;
  if (first == height) return false;
  int last = height - 1;
  while (std::memcmp(before + last * rowBytes, after + last * rowBytes, rowBytes) == 0) --last;

  std::vector<int> bytes(width);
  for (int x = 0; x < width; ++x) bytes[x] = x;
  const size_t start = BeginChunk(out, kFlicDeltaFli);
  AppendU16(out, first);
  AppendU16(out, last - first + 1);
  for (int y = first; y <= last; ++y) {
    const size_t offset = y * rowBytes;
    const size_t countAt = out->size();
    AppendU8(out, 0);
    const int n = LinePackets(before + offset, after + offset, 1).Encode(bytes, out);
    if (n > 255) {
      out->resize(start);
      return false;
    }
    (*out)[countAt] = static_cast<uint8_t>(n);
  }
  EndChunk(out, start);
  return true;
}

Bytes EncodeFlicFrame(FlicFormat format, const uint8_t* before, const uint8_t* after, int width, int height,
                      const Palette& palette) {
  Bytes frame;
  AppendU32(&frame, 0);
  AppendU16(&frame, kFlicFrameChunk);
  AppendU16(&frame, 0);
  frame.resize(16, 0);
  unsigned chunks = 0;
  if (!before) {
    AppendPaletteChunk(format, palette, &frame);
    AppendByteRunChunk(after, width, height, &frame);
    chunks = 2;
  } else {
    Bytes delta;
    const bool changed = format == FlicFormat::Flc ? AppendFlcDeltaChunk(before, after, width, height, &delta)
                                                   : AppendFliDeltaChunk(before, after, width, height, &delta);
    const bool equal = std::memcmp(before, after, static_cast<size_t>(width) * height) == 0;
    if (!equal) {
      Bytes whole;
      AppendByteRunChunk(after, width, height, &whole);
      const Bytes& smaller = changed && delta.size() <= whole.size() ? delta : whole;
      frame.insert(frame.end(), smaller.begin(), smaller.end());
      chunks = 1;
    }
  }
  PutU32(&frame, 0, static_cast<uint32_t>(frame.size()));
  PutU16(&frame, 6, chunks);
  return frame;
}

}  // namespace host
