// What both parses of a picture share: where a picture of text repeats itself, and how far two
// places in it agree.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/deflate_block.h"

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

// Where earlier places with the same first three bytes as a given one began, newest first: a
// head for each hash and a ring of the window's positions. The ring may hold a newer position
// in an old one's place; every candidate is checked byte for byte, so that only wastes a try.
template <int HashBits>
class HashChain {
 public:
  HashChain(const uint8_t* raw, size_t size) : raw_(raw), size_(size) { head_.fill(-1); }

  void Insert(size_t p) {
    if (p + 4 > size_) return;
    const uint32_t h = Hash(Load32(raw_ + p));
    chain_[p & (kDeflateWindow - 1)] = head_[h];
    head_[h] = static_cast<int32_t>(p);
  }
  // The newest place whose first three bytes hash as those of `word` (a Load32), or -1.
  int32_t Newest(uint32_t word) const { return head_[Hash(word)]; }
  // The place inserted before `at` with the same hash, or -1.
  int32_t Before(int32_t at) const { return chain_[static_cast<size_t>(at) & (kDeflateWindow - 1)]; }

 private:
  static uint32_t Hash(uint32_t word) { return ((word & kFirstThree) * 2654435761u) >> (32 - HashBits); }

  const uint8_t* raw_;
  size_t size_;
  std::array<int32_t, size_t{1} << HashBits> head_;
  std::array<int32_t, kDeflateWindow> chain_{};
};

// The distances worth trying at every byte, nearest first: the byte before (runs), the lines
// above as far as a text row of 16 lines, and up to 32 whole text rows above, all within the
// window.
// rowLines 0: rows of 16 lines are assumed.
std::vector<size_t> PictureDistances(size_t stride, int rowLines);

}  // namespace host
