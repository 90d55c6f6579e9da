// What both parses of a picture share: where a picture of text repeats itself, and how far two
// places in it agree.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace host {

inline uint32_t Load32(const uint8_t* at) {
  uint32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

// The first three bytes in memory of a word loaded with Load32: a match needs at least those.
inline constexpr uint32_t kFirstThree = std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;

// How many bytes from a and b agree, at most `most`.
inline size_t MatchLength(const uint8_t* a, const uint8_t* b, size_t most) {
  size_t l = 0;
  for (; l + 8 <= most; l += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + l, 8), std::memcpy(&y, b + l, 8);
    if (x != y) {
      // The first differing byte is the lowest one in memory order.
      const int bit = std::endian::native == std::endian::little ? __builtin_ctzll(x ^ y) : __builtin_clzll(x ^ y);
      return l + static_cast<size_t>(bit) / 8;
    }
  }
  while (l < most && a[l] == b[l]) ++l;
  return l;
}

// The distances worth trying at every byte, nearest first: the byte before (runs), the lines
// above as far as a text row of 16 lines, and up to 32 whole text rows above, all within the
// window.
// rowLines 0: rows of 16 lines are assumed.
std::vector<size_t> PictureDistances(size_t stride, int rowLines);

}  // namespace host
