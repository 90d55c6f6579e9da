// Deflate's blocks with dynamic Huffman codes (RFC 1951, 3.2.7), written from a parse that is
// already made: literals and matches in, bits out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

inline constexpr int kDeflateMaxMatch = 258;
inline constexpr size_t kDeflateWindow = 32768;

struct DeflateSymbol {
  uint16_t litlen;  // a literal byte (dist 0), or a match's length, 3-258
  uint16_t dist;    // 0 for a literal, else 1-32768
};

// Bits in deflate's order: the first bit of the stream is the lowest bit of the first byte.
struct DeflateBits {
  std::vector<uint8_t>& out;
  uint64_t pending = 0;
  int count = 0;
  // At most 32 bits a call; they go out four bytes at a time.
  void Put(uint32_t value, int bits) {
    pending |= static_cast<uint64_t>(value) << count;
    count += bits;
    if (count >= 32) {
      const uint8_t four[4] = {static_cast<uint8_t>(pending), static_cast<uint8_t>(pending >> 8),
                               static_cast<uint8_t>(pending >> 16), static_cast<uint8_t>(pending >> 24)};
      out.insert(out.end(), four, four + 4);
      pending >>= 32, count -= 32;
    }
  }
  // Out to the byte boundary.
  void Flush() {
    for (; count > 0; count -= 8) out.push_back(static_cast<uint8_t>(pending)), pending >>= 8;
    pending = 0, count = 0;
  }
};

// Each match length's code (0-28, for symbol 257 + code), its extra bits and their value.
struct DeflateLengthTable {
  std::array<uint8_t, 259> code{}, extraBits{};
  std::array<uint16_t, 259> extra{};
  constexpr DeflateLengthTable() {
    constexpr int base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    constexpr int bits[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    for (int length = 3; length <= 258; ++length) {
      int i = 28;
      while (base[i] > length) --i;
      code[length] = static_cast<uint8_t>(i), extraBits[length] = static_cast<uint8_t>(bits[i]);
      extra[length] = static_cast<uint16_t>(length - base[i]);
    }
  }
};
inline constexpr DeflateLengthTable kDeflateLengths;

// The length code of a match length 3-258, and its extra bits. Inline, as the distance's below.
inline int LengthCode(int length) { return kDeflateLengths.code[static_cast<size_t>(length)]; }
inline int LengthExtraBits(int length) { return kDeflateLengths.extraBits[static_cast<size_t>(length)]; }
// The distance code (0-29) of a distance 1-32768, and its extra bits. Inline: the parses weigh
// a distance for every match they try.
inline int DistanceCode(unsigned distance) {
  if (distance <= 4) return static_cast<int>(distance) - 1;
  const int top = 31 - __builtin_clz(distance - 1);
  return 2 * top + static_cast<int>(((distance - 1) >> (top - 1)) & 1);
}
inline int DistanceExtraBits(int code) { return code < 4 ? 0 : code / 2 - 1; }

// How often each literal/length symbol (0-285) and each distance code (0-29) stands in symbols;
// the end-of-block symbol is not counted.
void CountSymbols(const DeflateSymbol* symbols, size_t count, std::vector<uint32_t>& litlen, std::vector<uint32_t>& dist);

// Huffman code lengths for the counts, none longer than limit (15, or 7 for the code lengths'
// own code). Every counted symbol gets a length; with fewer than two counted, unused symbols are
// given lengths so that there are two. The code always fills its space exactly: inflaters refuse
// an incomplete one.
void LimitedCodeLengths(const std::vector<uint32_t>& counts, int limit, std::vector<uint8_t>& lengths);

// One block of the symbols with codes of its own, and the end-of-block symbol.
void WriteDynamicBlock(DeflateBits& bits, const DeflateSymbol* symbols, size_t count, bool last);

}  // namespace host
