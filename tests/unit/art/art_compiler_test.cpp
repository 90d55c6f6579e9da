// The art compiler: reading sources, crunching pictures, and getting back exactly what was drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "kit/screen_image.h"
#include "tools/artc/art_source.h"
#include "tools/artc/encode.h"
#include "tools/artc/glyphs.h"

namespace {

using artc::At;
using artc::Cell;
using artc::Picture;

// Decodes onto a marked screen with the programs' decoder and compares every cell: drawn cells
// must hold their character and attribute, undrawn ones the mark.
void ExpectDrawsExactly(const std::vector<uint8_t>& image, const Picture& p) {
  // The decoder takes a 16-bit length, so a longer image could not be passed to it.
  ASSERT_LE(image.size(), 0xFFFFu);
  std::vector<uint8_t> screen(kit::kImageCells * 2);
  // Every cell starts as 0xA5 on 0x5A. An undrawn cell must still hold that pair, so a decoder
  // writing past a row's end shows up.
  for (size_t i = 0; i < screen.size(); i += 2) screen[i] = 0xA5, screen[i + 1] = 0x5A;
  kit::DrawScreenImage(image.data(), screen.data(), static_cast<uint16_t>(image.size()));
  for (size_t i = 0; i < kit::kImageCells; ++i) {
    const Cell& want = p.cells[i];
    const uint8_t ch = want.drawn ? want.ch : 0xA5, attribute = want.drawn ? want.attribute : 0x5A;
    // Positions are reported 1-based from the cell index. For example, index 161 gives column 161
    // % 80 + 1 = 2 and row 161 / 80 + 1 = 3.
    ASSERT_EQ(screen[i * 2], ch) << "column " << i % 80 + 1 << " row " << i / 80 + 1;
    ASSERT_EQ(screen[i * 2 + 1], attribute) << "column " << i % 80 + 1 << " row " << i / 80 + 1;
  }
}

// A screen of runs: each row draws a random prefix (none, all, or anything between) of random
// characters and attributes, with repeats so that every kind of run comes up.
Picture RandomPicture(std::mt19937& rng) {
  Picture p{};
  auto pick = [&](int n) { return static_cast<int>(rng() % n); };
  for (int r = 0; r < artc::kRows; ++r) {
    // Shape 0 gives an empty row and shape 1 a full row of 80. The other four of six shapes give a
    // length from 0 to 80, so drawn cells are always a prefix of the row.
    const int shape = pick(6);
    const int length = shape == 0 ? 0 : shape == 1 ? 80 : pick(81);
    uint8_t ch = 0, attribute = 0;
    for (int c = 0; c < length; ++c) {
      // A new character comes with chance 1/4 per cell, and otherwise the last one repeats, which
      // builds character runs. A third of new characters are spaces, which builds blank runs. The
      // attribute changes with chance 1/6.
      if (c == 0 || pick(4) == 0) ch = pick(3) == 0 ? ' ' : static_cast<uint8_t>(pick(256));
      if (c == 0 || pick(6) == 0) attribute = static_cast<uint8_t>(pick(256));
      At(p, c, r) = Cell{true, ch, attribute};
    }
  }
  return p;
}

TEST(EncodePicture, RandomScreensDrawBackExactly) {
  // The seed is fixed, so a failing picture number recurs on every run.
  std::mt19937 rng(20240611);
  for (int i = 0; i < 400; ++i) {
    const Picture p = RandomPicture(rng);
    const std::vector<uint8_t> image = artc::EncodePicture(p);
    ASSERT_NO_FATAL_FAILURE(ExpectDrawsExactly(image, p)) << "picture " << i;
  }
}

TEST(EncodePicture, EveryCharacterAndAttributeDrawsBack) {
  // Row by row, all 256 characters against all 256 attributes, one cell of each pairing.
  Picture p{};
  // 2000 cells fill the 80 x 25 screen. The i / 256 term shifts the attributes by one on each pass
  // through the characters. For example, i = 257 gives character 1 and attribute (1799 + 1) % 256
  // = 8.
  for (int i = 0; i < 2000; ++i) {
    const int ch = i % 256, attribute = (i * 7 + i / 256) % 256;
    p.cells[i] = Cell{true, static_cast<uint8_t>(ch), static_cast<uint8_t>(attribute)};
  }
  ASSERT_NO_FATAL_FAILURE(ExpectDrawsExactly(artc::EncodePicture(p), p));
}

// Holds a description for the case, the rows drawn from column 0, and the exact image bytes
// expected.
struct Crunch {
  const char* what;
  std::vector<std::pair<int, std::vector<Cell>>> rows;  // 0-based row, its drawn prefix
  std::vector<uint8_t> bytes;
};

std::vector<Cell> Repeat(int n, uint8_t ch, uint8_t attribute) { return std::vector<Cell>(n, Cell{true, ch, attribute}); }
std::vector<Cell> Text(const std::string& s, uint8_t attribute) {
  std::vector<Cell> cells;
  for (char ch : s) cells.push_back(Cell{true, static_cast<uint8_t>(ch), attribute});
  return cells;
}
std::vector<Cell> Join(std::vector<Cell> a, const std::vector<Cell>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Lets the test output show the case's description instead of its raw contents.
void PrintTo(const Crunch& c, std::ostream* os) { *os << c.what; }

class CrunchCase : public testing::TestWithParam<Crunch> {};

// Checks both the exact bytes and that they decode back to the same picture.
TEST_P(CrunchCase, Bytes) {
  Picture p{};
  for (const auto& [row, cells] : GetParam().rows) {
    for (size_t c = 0; c < cells.size(); ++c) At(p, static_cast<int>(c), row) = cells[c];
  }
  const std::vector<uint8_t> image = artc::EncodePicture(p);
  EXPECT_EQ(image, GetParam().bytes);
  ExpectDrawsExactly(image, p);
}

// The expected bytes use these codes. The image opens with a foreground code (below 16) and then
// 16 plus the background. 24 starts the next row. 25 n is n + 1 blanks, and 26 n c is n + 1 copies
// of c. 27 toggles blink, and bytes of 32 or more are literal characters. For example, 0x4E, 0x4F,
// 0x7F gives 0x0E 0x14, then only 0x0F, then only 0x17. Row index 2 costs two 24s.
INSTANTIATE_TEST_SUITE_P(
    Cases, CrunchCase,
    testing::Values(
        Crunch{"nothing drawn is an empty image", {}, {}},
        Crunch{"colours open the image, before skipped rows", {{2, Text("Hi", 0x1E)}}, {0x0E, 0x11, 24, 24, 'H', 'i'}},
        Crunch{"a full rule is one run", {{0, Repeat(80, 196, 0x08)}}, {0x08, 0x10, 26, 79, 196}},
        Crunch{"three blanks are a blank run, two are not",
               {{0, Join(Join(Text("a", 7), Repeat(3, ' ', 7)), Join(Text("b", 7), Repeat(2, ' ', 7)))}},
               {0x07, 0x10, 'a', 25, 2, 'b', ' ', ' '}},
        Crunch{"four equal characters are a run, three are not",
               {{0, Join(Repeat(4, 219, 0x0F), Repeat(3, 178, 0x0F))}},
               {0x0F, 0x10, 26, 3, 219, 178, 178, 178}},
        Crunch{"characters below 32 come only as runs",
               {{0, Join(Text("\x05", 0x07), Join(Text("\x18\x19\x1a\x1b", 0x07), Text("\x1b", 0x07)))}},
               {0x07, 0x10, 26, 0, 5, 26, 0, 24, 26, 0, 25, 26, 0, 26, 26, 1, 27}},
        Crunch{"a colour code only where the colour changes",
               {{0, Join(Text("ab", 0x4E), Join(Text("c", 0x4F), Text("d", 0x7F)))}},
               {0x0E, 0x14, 'a', 'b', 0x0F, 'c', 0x17, 'd'}},
        Crunch{"blink is switched by its toggle",
               {{0, Join(Text("x", 0x8C), Join(Text("y", 0x0C), Text("z", 0x8C)))}},
               {0x0C, 0x10, 27, 'x', 27, 'y', 27, 'z'}},
        Crunch{"an undrawn row costs one next-row code",
               {{0, Text("top", 0x07)}, {2, Text("end", 0x07)}},
               {0x07, 0x10, 't', 'o', 'p', 24, 24, 'e', 'n', 'd'}}),
    [](const testing::TestParamInfo<Crunch>& info) { return "Case" + std::to_string(info.index); });

// Columns 0 and 2 of row index 4 are drawn with column 1 between them undrawn. The reason reports
// the row 1-based, as row 5.
TEST(EncodePicture, RefusesAHoleInARow) {
  Picture p{};
  At(p, 0, 4) = Cell{true, 'a', 7};
  At(p, 2, 4) = Cell{true, 'b', 7};
  EXPECT_NE(artc::WhyNotEncodable(p).find("row 5"), std::string::npos);
  EXPECT_THROW(artc::EncodePicture(p), std::invalid_argument);
}

TEST(DecodeImage, TellsDrawnFromUndrawnWhateverTheyHold) {
  // A cell drawn as NUL on black is still drawn; one beyond the row's end is not.
  const std::vector<uint8_t> image = {0x00, 0x10, 26, 1, 0, 24, 0x0F, 'x'};
  // Foreground 0 and background 0x10 give black. 26,1,0 draws two NULs, 24 moves to the next row,
  // and 0x0F then 'x' draws one white cell.
  const Picture p = artc::DecodeImage(image);
  EXPECT_TRUE(At(p, 0, 0).drawn && At(p, 1, 0).drawn);
  EXPECT_EQ(At(p, 0, 0).ch, 0);
  EXPECT_EQ(At(p, 0, 0).attribute, 0);
  EXPECT_FALSE(At(p, 2, 0).drawn);
  EXPECT_TRUE(At(p, 0, 1).drawn);
  EXPECT_EQ(At(p, 0, 1).attribute, 0x0F);
}

// Mapping each byte to its glyph and back returns the byte, so no two bytes share a glyph.
TEST(Glyphs, EveryByteHasItsOwnGlyph) {
  for (int b = 0; b < 256; ++b) {
    const auto back = artc::ByteOf(artc::GlyphOf(static_cast<uint8_t>(b)));
    ASSERT_TRUE(back.has_value()) << b;
    EXPECT_EQ(*back, b);
  }
  // These are the code page 437 full block, light shade and single horizontal line.
  EXPECT_EQ(artc::GlyphOf(0xDB), U'\u2588');
  EXPECT_EQ(artc::GlyphOf(0xB0), U'\u2591');
  EXPECT_EQ(artc::GlyphOf(0xC4), U'\u2500');
  EXPECT_FALSE(artc::ByteOf(U'\u00E3').has_value());  // a-tilde is not in the set
}

TEST(Glyphs, Utf8DecodingRejectsBrokenText) {
  EXPECT_FALSE(artc::DecodeUtf8("\xE2\x96").has_value());   // cut short
  EXPECT_FALSE(artc::DecodeUtf8("\xC0\xA0").has_value());   // overlong space
  EXPECT_FALSE(artc::DecodeUtf8("\xED\xA0\x80").has_value());  // surrogate
  // "a" plus the three-byte full block decodes to two code points.
  EXPECT_EQ(artc::DecodeUtf8("a\xE2\x96\x88")->size(), 2u);
}

std::string Source(const std::string& glyphs, const std::string& colours) {
  return "# test\n@legend\nw 0F white\nk 08 dark grey\nb 9E yellow on blue, blinking\n@glyphs\n" + glyphs +
         "@colours\n" + colours;
}

TEST(ReadArtSource, LayersMakeThePicture) {
  // Both layers open with an empty row, so row 0 draws nothing. Row 1 is block, line, space and
  // '#', coloured w, k, k and b.
  const auto result = artc::ReadArtSource(Source("\n\xE2\x96\x88\xE2\x94\x80 #\n", "\nwkkb\n"));
  ASSERT_TRUE(result.errors.empty()) << result.errors.front();
  const Picture& p = result.picture;
  EXPECT_FALSE(At(p, 0, 0).drawn);  // an empty colour row draws nothing
  EXPECT_EQ(At(p, 0, 1).ch, 0xDB);
  EXPECT_EQ(At(p, 0, 1).attribute, 0x0F);
  EXPECT_EQ(At(p, 1, 1).ch, 0xC4);
  EXPECT_EQ(At(p, 2, 1).ch, ' ');  // a drawn blank
  EXPECT_TRUE(At(p, 2, 1).drawn);
  EXPECT_EQ(At(p, 3, 1).ch, '#');  // art, not a comment, inside a layer
  EXPECT_EQ(At(p, 3, 1).attribute, 0x9E);
  EXPECT_FALSE(At(p, 4, 1).drawn);
  for (int r = 2; r < artc::kRows; ++r) EXPECT_FALSE(At(p, 0, r).drawn);
}

TEST(ReadArtSource, ControlGlyphsAndTheNulSignAreDistinct) {
  // U+2400 is 00h, U+263A is 01h, U+00A0 is FFh, and a space is 20h.
  const auto result = artc::ReadArtSource(Source("\xE2\x90\x80\xE2\x98\xBA\xC2\xA0 x\n", "wwwww\n"));
  ASSERT_TRUE(result.errors.empty()) << result.errors.front();
  const Picture& p = result.picture;
  EXPECT_EQ(At(p, 0, 0).ch, 0x00);
  EXPECT_EQ(At(p, 1, 0).ch, 0x01);
  EXPECT_EQ(At(p, 2, 0).ch, 0xFF);
  EXPECT_EQ(At(p, 3, 0).ch, 0x20);
}

struct BadSource {
  std::string text;
  std::string complaint;
};

void PrintTo(const BadSource& b, std::ostream* os) { *os << b.complaint; }

class BadSourceCase : public testing::TestWithParam<BadSource> {};

// The complaint is looked for in every error, not just the first, because one source may give
// several.
TEST_P(BadSourceCase, IsRefusedWithAReason) {
  const auto result = artc::ReadArtSource(GetParam().text);
  ASSERT_FALSE(result.errors.empty());
  bool found = false;
  for (const std::string& e : result.errors) found |= e.find(GetParam().complaint) != std::string::npos;
  EXPECT_TRUE(found) << "wanted '" << GetParam().complaint << "', got '" << result.errors.front() << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSourceCase,
    testing::Values(BadSource{Source("ab\n", "wz\n"), "line 9: column 2: colour key 'z' is not in the legend"},
                    BadSource{Source("abc\n", "ww\n"), "line 7: column 3: a glyph without a colour"},
                    BadSource{Source("a b\n", "w w\n"), "line 9: column 2 is left undrawn before a drawn cell"},
                    BadSource{Source("a  b\n", "w  w\n"), "columns 2-3 are left undrawn"},
                    BadSource{Source(std::string(81, 'x') + "\n", "w\n"), "more than 80"},
                    BadSource{Source("\xC3\xA3\n", "w\n"), "U+00E3 is not a glyph"},
                    BadSource{Source("\xFF\n", "w\n"), "not valid UTF-8"},
                    BadSource{"@legend\nw 0F\nw 07\n@glyphs\n@colours\n", "'w' is given twice"},
                    BadSource{"@legend\nw F\n@glyphs\n@colours\n", "needs a two-digit hex attribute"},
                    BadSource{"@legend\nw 0F\n@glyphs\nx\n", "no @colours layer"},
                    BadSource{"stray\n@glyphs\n@colours\n", "line 1: text outside any section"}));

}  // namespace
