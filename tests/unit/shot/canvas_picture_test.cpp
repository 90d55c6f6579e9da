// Canvases of every kind drawn into PNG files and decoded again with libpng, each pixel compared
// with a drawing made here, pixel by pixel, from the cells, the font and the colours.
#include "shot/canvas_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_reference.h"
#include "support/scratch_dir.h"

namespace {

using namespace shot;
using shot_test::Image;

constexpr uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                               0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The font the test knows: the VGA font file's glyphs, or the canvas's own.
std::vector<uint8_t> VgaLines() {
  shot_test::FontFile font{};
  EXPECT_TRUE(shot_test::LoadFontFile(PACK_VGA_FONT, font));
  std::vector<uint8_t> lines;
  for (const auto& g : font.glyphs) lines.insert(lines.end(), g.begin(), g.end());
  return lines;
}

// What pixel (x, y) of the unscaled picture must be, worked out from scratch.
uint32_t Expected(const Canvas& c, const std::vector<uint8_t>& font, int height, int glyphs, bool ice, bool nine,
                  int x, int y) {
  const int cellWidth = nine ? 9 : 8;
  const int col = x / cellWidth, px = x % cellWidth, row = y / height, line = y % height;
  const size_t cell = static_cast<size_t>(row) * c.columns + col;
  const uint8_t ch = c.cells[cell * 2], a = c.cells[cell * 2 + 1];
  const int glyph = ch + (glyphs == 512 && (a & 8) ? 256 : 0);
  const uint8_t bits = font[glyph * height + line];
  const bool on = px < 8 ? ((bits << px) & 0x80) != 0 : (ch >= 0xC0 && ch <= 0xDF && (bits & 1));
  if (!c.trueColours.empty()) return c.trueColours[cell * 2 + (on ? 0 : 1)];
  const int fg = glyphs == 512 ? a & 7 : a & 15, bg = ice ? a >> 4 : (a >> 4) & 7;
  const uint32_t* palette = c.hasPalette ? c.palette : kVga;
  return palette[on ? fg : bg];
}

std::string Compare(const Image& got, const Canvas& c, const std::vector<uint8_t>& font, int height, int glyphs,
                    bool ice, bool nine) {
  const int width = c.columns * (nine ? 9 : 8);
  if (got.width != width || got.height != c.rows * height)
    return "size " + std::to_string(got.width) + "x" + std::to_string(got.height);
  for (int y = 0; y < got.height; ++y)
    for (int x = 0; x < got.width; ++x) {
      const size_t at = (static_cast<size_t>(y) * got.width + x) * 3;
      const uint32_t rgb = got.rgb[at] << 16 | got.rgb[at + 1] << 8 | got.rgb[at + 2];
      const uint32_t want = Expected(c, font, height, glyphs, ice, nine, x, y);
      if (rgb != want) {
        char where[96];
        std::snprintf(where, sizeof where, "pixel %d,%d: %06X, expected %06X", x, y, rgb, want);
        return where;
      }
    }
  return "";
}

// Every character and attribute somewhere, in a pattern that differs from row to row.
Canvas PatternCanvas(int columns, int rows) {
  Canvas c{};
  c.columns = columns;
  c.rows = rows;
  for (int i = 0; i < columns * rows; ++i) {
    c.cells.push_back(static_cast<uint8_t>(i * 7 + i / columns));
    c.cells.push_back(static_cast<uint8_t>(i * 13 + 5));
  }
  return c;
}

class CanvasPicture : public ::testing::Test {
 protected:
  // Writes the canvas with these options; the status, and the picture decoded.
  int Write(const Canvas& c, Choice ice, Choice nine, Image& image) {
    PictureRequest request{};
    request.out = dir_ / "out.png";
    request.file = dir_ / "none";
    request.ice = ice;
    request.nineDots = nine;
    const int status = WriteCanvasPicture(request, c);
    if (status == 0) {
      EXPECT_TRUE(shot_test::ReadPng(request.out, image));
    }
    return status;
  }
  // The PNG's bit depth and colour type, from its header.
  std::pair<int, int> Format() {
    const std::string png = dir_.Read("out.png");
    return {static_cast<uint8_t>(png.at(24)), static_cast<uint8_t>(png.at(25))};
  }
  support::ScratchDir dir_;
};

TEST_F(CanvasPicture, AnyWidthInTheVgaFontAndColoursInEveryLook) {
  const std::vector<uint8_t> vga = VgaLines();
  for (int columns : {1, 80, 161, kCanvasColumnLimit}) {
    const Canvas c = PatternCanvas(columns, columns == kCanvasColumnLimit ? 2 : 5);
    for (bool ice : {false, true}) {
      for (bool nine : {false, true}) {
        Image image{};
        ASSERT_EQ(Write(c, ice ? Choice::kOn : Choice::kOff, nine ? Choice::kOn : Choice::kOff, image), 0);
        EXPECT_EQ(Compare(image, c, vga, 16, 256, ice, nine), "") << columns << " columns, ice " << ice << " 9px " << nine;
        EXPECT_EQ(Format(), std::make_pair(4, 3)) << "16 colours: 4-bit indexes";
      }
    }
  }
}

TEST_F(CanvasPicture, TheFilesOwnFontAndPalette) {
  // 512 glyphs of 5 lines: attribute bit 3 picks the second 256, the foreground has 8 colours.
  for (int glyphs : {256, 512}) {
    Canvas c = PatternCanvas(37, 9);
    c.hasFont = true;
    c.font.height = 5;
    c.font.glyphs = glyphs;
    for (int i = 0; i < glyphs * 5; ++i) c.font.lines.push_back(static_cast<uint8_t>((static_cast<uint32_t>(i) * 2654435761u) >> 24));
    c.hasPalette = true;
    for (int i = 0; i < 16; ++i) c.palette[i] = (0x0B1D2Fu * static_cast<uint32_t>(i + 1)) & 0xFFFFFF;
    Image image{};
    ASSERT_EQ(Write(c, Choice::kOff, Choice::kOn, image), 0);
    EXPECT_EQ(Compare(image, c, c.font.lines, 5, glyphs, false, true), "") << glyphs << " glyphs";
  }
}

TEST_F(CanvasPicture, TrueColoursIndexedUpTo256AndRgbPast) {
  struct Case {
    int colours, depth, type;
  } cases[] = {{2, 4, 3}, {16, 4, 3}, {17, 8, 3}, {256, 8, 3}, {257, 8, 2}, {2000, 8, 2}};
  const std::vector<uint8_t> vga = VgaLines();
  for (const Case& k : cases) {
    Canvas c = PatternCanvas(50, 25);
    for (size_t i = 0; i < c.cells.size(); ++i) {
      const uint32_t n = static_cast<uint32_t>(i % k.colours);
      c.trueColours.push_back((n >> 8) << 16 | (n & 0xFF) << 8 | (0xFF - (n & 0xFF)));
    }
    Image image{};
    ASSERT_EQ(Write(c, Choice::kOff, Choice::kOff, image), 0);
    EXPECT_EQ(Compare(image, c, vga, 16, 256, false, false), "") << k.colours << " colours";
    EXPECT_EQ(Format(), std::make_pair(k.depth, k.type)) << k.colours << " colours";
  }
}

TEST_F(CanvasPicture, IceAndNineDotsFromTheOptionsElseTheFileElseTheRecord) {
  struct Case {
    Choice option;
    Said file;
    bool sauce, want;
  } cases[] = {
      {Choice::kOn, Said::kOff, false, true},       {Choice::kOff, Said::kOn, true, false},
      {Choice::kFromSauce, Said::kOn, false, true}, {Choice::kFromSauce, Said::kOff, true, false},
      {Choice::kFromSauce, Said::kNothing, true, true}, {Choice::kFromSauce, Said::kNothing, false, false},
  };
  for (const Case& k : cases) {
    PictureRequest request{};
    request.ice = request.nineDots = k.option;
    Canvas c{};
    c.ice = c.nineDots = k.file;
    const SauceLook sauce{true, k.sauce, k.sauce};
    const DrawingChoices look = ChooseLook(request, c, sauce);
    EXPECT_EQ(look.ice, k.want);
    EXPECT_EQ(look.nineDots, k.want);
  }
  // A record without the flags for this kind of file says nothing.
  const DrawingChoices none = ChooseLook(PictureRequest{}, Canvas{}, SauceLook{false, true, true});
  EXPECT_FALSE(none.ice || none.nineDots);
}

TEST_F(CanvasPicture, ADamagedCanvasIsRefusedAndADamagedFontFallsBack) {
  Image image{};
  Canvas shortCells = PatternCanvas(10, 3);
  shortCells.cells.pop_back();
  Canvas tooWide = PatternCanvas(1, 1);
  tooWide.columns = kCanvasColumnLimit + 1;
  for (const Canvas* c : {&shortCells, &tooWide}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Write(*c, Choice::kOff, Choice::kOff, image), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("packshot: "), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.png"));
  }
  Canvas badFont = PatternCanvas(10, 3);
  badFont.hasFont = true;
  badFont.font = {16, 256, std::vector<uint8_t>(100)};
  testing::internal::CaptureStderr();
  ASSERT_EQ(Write(badFont, Choice::kOff, Choice::kOff, image), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("font"), std::string::npos);
  EXPECT_EQ(Compare(image, badFont, VgaLines(), 16, 256, false, false), "");
}

}  // namespace
