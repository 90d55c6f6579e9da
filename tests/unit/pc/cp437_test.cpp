/*
 * Checks the code page 437 tables and the UTF-8 encoder: the glyph of chosen bytes, a reverse
 * lookup that must give every byte back, and the bytes written for valid and invalid code points.
 */
#include "pc/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Cp437, GlyphsOfNamedBytes) {
  const struct {
    uint8_t ch;
    char32_t u;
  } cases[] = {
      {0x00, 0x0020}, {0x01, 0x263A}, {0x07, 0x2022}, {0x0A, 0x25D9}, {0x1B, 0x2190},
      {0x1F, 0x25BC}, {0x20, 0x0020}, {0x41, 0x0041}, {0x7E, 0x007E}, {0x7F, 0x2302},
      {0x80, 0x00C7}, {0x9B, 0x00A2}, {0x9E, 0x20A7}, {0xB0, 0x2591}, {0xB3, 0x2502},
      {0xC4, 0x2500}, {0xC9, 0x2554}, {0xDB, 0x2588}, {0xDF, 0x2580}, {0xE1, 0x00DF},
      {0xE6, 0x00B5}, {0xF9, 0x2219}, {0xFA, 0x00B7}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
  };
  for (const auto& c : cases) EXPECT_EQ(pc::Cp437ToUnicode(c.ch), c.u) << int(c.ch);
}

// Byte 0 shares its glyph with the space, so its lookup gives back 0x20 and it is left out of the
// check that no two bytes share a glyph.
TEST(Cp437, EveryByteRoundTripsAndNoGlyphIsAControl) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    const char32_t u = pc::Cp437ToUnicode(static_cast<uint8_t>(b));
    EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u < 0xA0)) << b;
    uint8_t back = 0;
    // ASSERT stops the loop at the first glyph without a byte, since `back` would then hold
    // nothing to compare.
    ASSERT_TRUE(pc::UnicodeToCp437(u, back)) << b;
    EXPECT_EQ(back, b == 0 ? 0x20 : b);
    if (b != 0) {
      EXPECT_TRUE(seen.insert(u).second) << "glyph used twice: " << b;
    }
  }
  uint8_t ch = 0;
  EXPECT_FALSE(pc::UnicodeToCp437(0x20AC, ch));  // euro sign
  // A control code point has no byte even though byte 0x07 has a glyph: the reverse lookup takes
  // glyphs, not control codes.
  EXPECT_FALSE(pc::UnicodeToCp437(0x0007, ch));
}

TEST(Cp437, Utf8Encoding) {
  const struct {
    char32_t u;
    const char* bytes;
  } cases[] = {
      {0x41, "A"},
      {0xA0, "\xc2\xa0"},
      {0x7FF, "\xdf\xbf"},
      {0x2302, "\xe2\x8c\x82"},
      {0xFFFD, "\xef\xbf\xbd"},
      {0x1F600, "\xf0\x9f\x98\x80"},
      {0xD800, "\xef\xbf\xbd"},
      {0x110000, "\xef\xbf\xbd"},
  };
  // Each case starts from an empty string, so the check sees exactly what one call appends; the
  // surrogate 0xD800 and 0x110000, past the last code point, both come out as the same three bytes
  // as 0xFFFD.
  for (const auto& c : cases) {
    std::string out;
    pc::AppendUtf8(c.u, out);
    EXPECT_EQ(out, c.bytes) << std::hex << static_cast<uint32_t>(c.u);
  }
}

}  // namespace
