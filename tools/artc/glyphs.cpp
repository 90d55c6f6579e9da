/*
 * Maps between PC character bytes and the Unicode glyphs that art sources use, through the code
 * page 437 tables except for 00h. It also decodes UTF-8 strictly enough that each glyph has
 * exactly one spelling.
 */
#include "tools/artc/glyphs.h"

#include "pc/cp437.h"

namespace artc {

char32_t GlyphOf(uint8_t ch) { return ch == 0 ? U'\u2400' : pc::Cp437ToUnicode(ch); }

std::optional<uint8_t> ByteOf(char32_t u) {
  // Here U+2400 stands for 00h, so a source can tell it apart from a blank.
  if (u == U'\u2400') return uint8_t{0};
  uint8_t ch = 0;
  if (!pc::UnicodeToCp437(u, ch)) return std::nullopt;
  return ch;
}

void AppendUtf8(char32_t u, std::string& out) { pc::AppendUtf8(u, out); }

std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    int extra;
    char32_t u;
    if (lead < 0x80) {
      extra = 0, u = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, u = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, u = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, u = lead & 0x07;
    } else {
      return std::nullopt;
    }
    // Every continuation byte must lie before the end, which means i + extra must be below the
    // size.
    if (i + extra >= text.size()) return std::nullopt;  // cut off inside a sequence
    for (int k = 1; k <= extra; ++k) {
      const auto b = static_cast<uint8_t>(text[i + k]);
      if ((b & 0xC0) != 0x80) return std::nullopt;
      u = (u << 6) | (b & 0x3F);
    }
    // Overlong forms would let two spellings name one glyph.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // The bytes C1 81 decode to 41h, which is below the two-byte minimum of 80h, so they are
    // rejected. Surrogates and values past 10FFFFh are refused too.
    if (u < kMin[extra] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return std::nullopt;
    out.push_back(u);
    i += extra + 1;
  }
  return out;
}

}  // namespace artc
