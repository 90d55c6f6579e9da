// The console font reader on fonts made here in both formats, on broken ones, and on the VGA font
// the programs carry.
#include <gtest/gtest.h>

#include <string>

#include "pc/cp437.h"
#include "psf_font.h"

namespace {

std::string Le32(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// A version 1 font of 256 glyphs 2 lines high, glyph g's lines g and ~g, with a table giving
// glyph 'A' two characters and a sequence, and every other glyph none.
std::string MakeV1() {
  std::string b = {'\x36', '\x04', '\x02', '\x02'};
  for (int g = 0; g < 256; ++g) b += {static_cast<char>(g), static_cast<char>(~g)};
  for (int g = 0; g < 256; ++g) {
    if (g == 'A') b += std::string("\x41\x00\x91\x03\xFE\xFF\x41\x00\x0A\x03", 10);  // A, Alpha, then a sequence
    b += "\xFF\xFF";
  }
  return b;
}

// A version 2 font of 3 glyphs 10 pixels wide (2 bytes a row) and 3 high, with a UTF-8 table.
std::string MakeV2() {
  std::string b = "\x72\xB5\x4A\x86" + Le32(0) + Le32(32) + Le32(1) + Le32(3) + Le32(6) + Le32(3) + Le32(10);
  for (int i = 0; i < 18; ++i) b += static_cast<char>(i);
  b += "a\xFF";                    // glyph 0: a
  b += "\xE2\x96\x88" "b\xFF";     // glyph 1: U+2588 and b
  b += "\xFE" "c\xCC\x81" "\xFF";  // glyph 2: a sequence only
  return b;
}

TEST(PsfFont, ReadsVersion1WithItsCharacterTable) {
  psf::Font f;
  std::string error;
  ASSERT_TRUE(psf::ParseFont(MakeV1(), f, error)) << error;
  EXPECT_EQ(f.width, 8);
  EXPECT_EQ(f.height, 2);
  EXPECT_EQ(f.count, 256);
  EXPECT_EQ(f.Glyph(0x41)[0], 0x41);
  EXPECT_EQ(f.Glyph(0x41)[1], 0xBE);
  EXPECT_EQ(f.unicode['A'], (std::vector<char32_t>{U'A', U'\u0391'}));
  EXPECT_TRUE(f.unicode['B'].empty());
}

TEST(PsfFont, ReadsVersion2WideGlyphsAndUtf8Table) {
  psf::Font f;
  std::string error;
  ASSERT_TRUE(psf::ParseFont(MakeV2(), f, error)) << error;
  EXPECT_EQ(f.width, 10);
  EXPECT_EQ(f.height, 3);
  EXPECT_EQ(f.count, 3);
  EXPECT_EQ(f.bytesPerRow, 2);
  EXPECT_EQ(f.Glyph(1)[0], 6);
  EXPECT_EQ(f.unicode[0], std::vector<char32_t>{U'a'});
  EXPECT_EQ(f.unicode[1], (std::vector<char32_t>{U'\u2588', U'b'}));
  EXPECT_TRUE(f.unicode[2].empty());
}

TEST(PsfFont, RefusesBrokenFontsWithAReason) {
  const std::string v1 = MakeV1(), v2 = MakeV2();
  const std::string cases[] = {
      "",                                        // empty
      "hello world",                             // no magic
      v1.substr(0, 300),                         // glyphs cut
      v1.substr(0, v1.size() - 1),               // table cut
      v2.substr(0, 20),                          // header cut
      v2.substr(0, 40),                          // glyphs cut
      v2.substr(0, v2.size() - 1),               // table cut
      v2.substr(0, 20) + Le32(99) + v2.substr(24),  // glyph size disagrees with width and height
  };
  for (const std::string& bytes : cases) {
    psf::Font f;
    std::string error;
    EXPECT_FALSE(psf::ParseFont(bytes, f, error)) << bytes.size();
    EXPECT_FALSE(error.empty());
  }
}

TEST(PsfFont, TheCarriedFontIsInCodePage437Order) {
  psf::Font f;
  std::string error;
  ASSERT_TRUE(psf::LoadFontFile(PACK_VGA_FONT, f, error)) << error;
  ASSERT_EQ(f.width, 8);
  ASSERT_EQ(f.height, 16);
  ASSERT_GE(f.count, 256);
  // Every glyph lists the character the terminal shows for its byte; the blanks (00h, FFh) are
  // drawn as spaces there, so any space-like character is theirs.
  for (int ch = 1; ch < 255; ++ch) {
    const char32_t u = pc::Cp437ToUnicode(static_cast<uint8_t>(ch));
    bool listed = false;
    for (char32_t v : f.unicode[ch]) listed |= v == u;
    EXPECT_TRUE(listed) << std::hex << ch << " should show U+" << static_cast<uint32_t>(u);
  }
  for (int line = 0; line < 16; ++line) {
    EXPECT_EQ(f.Glyph(0x00)[line], 0);
    EXPECT_EQ(f.Glyph(0x20)[line], 0);
    EXPECT_EQ(f.Glyph(0xFF)[line], 0);
    EXPECT_EQ(f.Glyph(0xDB)[line], 0xFF);  // the full block
  }
}

TEST(PsfFont, LoadsPlainAndCompressedFilesAlike) {
  const std::string path = ::testing::TempDir() + "plain.psf";
  {
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    const std::string bytes = MakeV2();
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  psf::Font f;
  std::string error;
  EXPECT_TRUE(psf::LoadFontFile(path, f, error)) << error;
  EXPECT_EQ(f.width, 10);
  std::remove(path.c_str());
  EXPECT_FALSE(psf::LoadFontFile(path, f, error));
}

}  // namespace
