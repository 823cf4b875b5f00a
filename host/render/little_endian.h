// Little-endian numbers in byte buffers, as movie files store them.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace host {

using Bytes = std::vector<uint8_t>;

inline void AppendU8(Bytes* out, unsigned v) { out->push_back(static_cast<uint8_t>(v)); }
// Bits above the low sixteen are dropped: 0x1234 goes out as 0x34, 0x12.
inline void AppendU16(Bytes* out, unsigned v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}
inline void AppendU32(Bytes* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Takes exactly four characters and needs no terminator after them.
inline void AppendFourCC(Bytes* out, const char* code) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(code[i]));
}
// Overwrites bytes already there; the buffer does not grow, so at + 1 must lie inside it.
inline void PutU16(Bytes* out, size_t at, unsigned v) {
  (*out)[at] = static_cast<uint8_t>(v);
  (*out)[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(Bytes* out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline unsigned GetU16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// Each byte is widened to unsigned before the shift, because a promoted int shifted by 24 could
// reach the sign bit.
inline uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace host
