// Canvases of every kind drawn into PNG files and decoded again with libpng, each pixel compared
// with a drawing made here, pixel by pixel, from the cells, the font and the colours.
#include "shot/canvas_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture_reference.h"
#include "psf_font.h"
#include "shot/carried_fonts.h"
#include "support/scratch_dir.h"

namespace {

using namespace shot;
using shot_test::Image;

// The colours used when the canvas brings no palette of its own, as 0xRRGGBB.
constexpr uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                               0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The font the test knows: the VGA font file's glyphs, or the canvas's own.
std::vector<uint8_t> VgaLines() {
  // PACK_VGA_FONT names the font file. Glyphs are joined so that line l of glyph g is at g *
  // height + l.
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
  // With 512 glyphs, attribute bit 3 selects the second set of 256.
  const int glyph = ch + (glyphs == 512 && (a & 8) ? 256 : 0);
  const uint8_t bits = font[glyph * height + line];
  // The ninth pixel repeats the eighth only for characters 0xC0 to 0xDF; for all others it is
  // background.
  const bool on = px < 8 ? ((bits << px) & 0x80) != 0 : (ch >= 0xC0 && ch <= 0xDF && (bits & 1));
  // True colours hold two entries per cell, foreground then background, and override attribute and
  // palette.
  if (!c.trueColours.empty()) return c.trueColours[cell * 2 + (on ? 0 : 1)];
  // For attribute 0x9E: foreground 14 (or 6 with 512 glyphs), background 9 with ice, or 1 without
  // it, since bit 7 is dropped.
  const int fg = glyphs == 512 ? a & 7 : a & 15, bg = ice ? a >> 4 : (a >> 4) & 7;
  const uint32_t* palette = c.hasPalette ? c.palette : kVga;
  return palette[on ? fg : bg];
}

// Returns "" when the picture matches, else its wrong size or the first pixel that differs.
// Scanning is row by row.
std::string Compare(const Image& got, const Canvas& c, const std::vector<uint8_t>& font, int height, int glyphs,
                    bool ice, bool nine) {
  const int width = c.columns * (nine ? 9 : 8);
  if (got.width != width || got.height != c.rows * height)
    return "size " + std::to_string(got.width) + "x" + std::to_string(got.height);
  for (int y = 0; y < got.height; ++y)
    for (int x = 0; x < got.width; ++x) {
      const size_t at = (static_cast<size_t>(y) * got.width + x) * 3;
      // The decoded image is three bytes per pixel, packed here as 0xRRGGBB to compare with
      // Expected.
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

// Whether the font is an EGA one is ignored; only the glyph lines are wanted.
std::vector<uint8_t> CarriedLines(const std::string& name) {
  CanvasFont font{};
  bool ega;
  EXPECT_TRUE(CarriedFontNamed(name, font, ega));
  return font.lines;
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

// The 256 glyphs of a console font file, read with the font reader on its own.
std::vector<uint8_t> FontFileLines(const std::string& name) {
  // The console font is read from the system's font folder. Only the first 256 glyphs are kept,
  // since a file may carry more.
  psf::Font f;
  std::string error;
  EXPECT_TRUE(psf::LoadFontFile("/usr/share/consolefonts/" + name + ".psf.gz", f, error)) << name << ": " << error;
  return std::vector<uint8_t>(f.bitmaps.begin(), f.bitmaps.begin() + std::min<size_t>(f.bitmaps.size(), 256 * f.height));
}

class CanvasPicture : public ::testing::Test {
 protected:
  // Writes the canvas with these options; the status, and the picture decoded. What it said
  // is left in outcome_.
  int Write(const Canvas& c, Choice ice, Choice nine, Image& image, const PictureRequest& more = {}) {
    // Extra options are copied first, then out, file, ice and nine dots are forced. The file name
    // "none" is what failure messages start with.
    PictureRequest request = more;
    request.out = dir_ / "out.png";
    request.file = dir_ / "none";
    request.ice = ice;
    request.nineDots = nine;
    outcome_ = WriteCanvasPicture(request, c);
    // The PNG is decoded only on success, so after a failure the image keeps what it held.
    const int status = outcome_.failure.empty() ? 0 : 1;
    if (status == 0) {
      EXPECT_TRUE(shot_test::ReadPng(request.out, image));
    }
    return status;
  }
  // The PNG's bit depth and colour type, from its header.
  std::pair<int, int> Format() {
    const std::string png = dir_.Read("out.png");
    // After the 8-byte signature come the header's length, type, width and height of 4 bytes each.
    // That puts bit depth at byte 24 and colour type at 25.
    return {static_cast<uint8_t>(png.at(24)), static_cast<uint8_t>(png.at(25))};
  }
  support::ScratchDir dir_;
  PictureOutcome outcome_;
};

TEST_F(CanvasPicture, AnyWidthInTheVgaFontAndColoursInEveryLook) {
  const std::vector<uint8_t> vga = VgaLines();
  // The widest canvas gets only two rows.
  for (int columns : {1, 80, 161, kCanvasColumnLimit}) {
    const Canvas c = PatternCanvas(columns, columns == kCanvasColumnLimit ? 2 : 5);
    for (bool ice : {false, true}) {
      for (bool nine : {false, true}) {
        Image image{};
        ASSERT_EQ(Write(c, ice ? Choice::kOn : Choice::kOff, nine ? Choice::kOn : Choice::kOff, image), 0);
        EXPECT_EQ(Compare(image, c, vga, 16, 256, ice, nine), "") << columns << " columns, ice " << ice << " 9px " << nine;
        // PNG colour type 3 is a palette; sixteen VGA colours fit 4-bit indexes.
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
    // Every line of every glyph gets a byte that varies with its position, so a wrong glyph or
    // line shows.
    for (int i = 0; i < glyphs * 5; ++i) c.font.lines.push_back(static_cast<uint8_t>((static_cast<uint32_t>(i) * 2654435761u) >> 24));
    c.hasPalette = true;
    // Sixteen different colours, masked to 24 bits.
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
      // Colour n puts its high byte in red, its low byte in green and the complement in blue. For
      // example, 257 becomes 0x0101FE, so every n up to 65535 is distinct.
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
    // Ice and nine dots get the same option, file value and record flag, and must come out the
    // same.
    request.ice = request.nineDots = k.option;
    Canvas c{};
    c.ice = c.nineDots = k.file;
    // An option other than kFromSauce wins outright. Otherwise the file's own word wins, and only
    // kNothing leaves it to the record.
    const SauceLook sauce{true, k.sauce, k.sauce, ""};
    const DrawingChoices look = ChooseLook(request, c, sauce);
    EXPECT_EQ(look.ice, k.want);
    EXPECT_EQ(look.nineDots, k.want);
  }
  // A record without the flags for this kind of file says nothing.
  const DrawingChoices none = ChooseLook(PictureRequest{}, Canvas{}, SauceLook{false, true, true, ""});
  EXPECT_FALSE(none.ice || none.nineDots);
}

TEST_F(CanvasPicture, ADamagedCanvasIsRefusedAndADamagedFontFallsBack) {
  Image image{};
  // One byte short of whole cells, and one column over the limit. Both are refused with no picture
  // written.
  Canvas shortCells = PatternCanvas(10, 3);
  shortCells.cells.pop_back();
  Canvas tooWide = PatternCanvas(1, 1);
  tooWide.columns = kCanvasColumnLimit + 1;
  for (const Canvas* c : {&shortCells, &tooWide}) {
    EXPECT_EQ(Write(*c, Choice::kOff, Choice::kOff, image), 1);
    EXPECT_NE(outcome_.failure.find("none: the drawing"), std::string::npos) << outcome_.failure;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.png"));
  }
  Canvas badFont = PatternCanvas(10, 3);
  badFont.hasFont = true;
  // The font claims 16 lines of 256 glyphs, 4096 bytes, but holds 100. It is dropped with a
  // notice, and the VGA font is drawn instead.
  badFont.font = {16, 256, std::vector<uint8_t>(100)};
  ASSERT_EQ(Write(badFont, Choice::kOff, Choice::kOff, image), 0);
  EXPECT_NE(outcome_.notice.find("font"), std::string::npos) << outcome_.notice;
  EXPECT_EQ(Compare(image, badFont, VgaLines(), 16, 256, false, false), "");
}

TEST(CarriedFonts, EveryNameIsAFontOfDebiansFiles) {
  // Code page 437 in 8x14 and 8x8 is 865's font with the three characters the pages differ in
  // taken from 850's.
  auto cp437 = [](const std::string& size) {
    // Each font is 256 glyphs of h lines. Three glyphs of the cp850 file are copied over those of
    // cp865.
    std::vector<uint8_t> lines = FontFileLines("cp865-" + size);
    const std::vector<uint8_t> cp850 = FontFileLines("cp850-" + size);
    const size_t h = lines.size() / 256;
    for (auto [at, from] : {std::pair{0x9B, 0xBD}, {0x9D, 0xBE}, {0xAF, 0xAF}})
      std::copy_n(cp850.begin() + from * h, h, lines.begin() + at * h);
    return lines;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> lines;
    bool ega;
  } cases[] = {
      {"IBM VGA", VgaLines(), false},          {"ibm vga 437 ", VgaLines(), false},
      {"IBM EGA", cp437("8x14"), true},        {"IBM VGA50", cp437("8x8"), false},
      {"IBM EGA43 437", cp437("8x8"), true},   {"IBM VGA 850", FontFileLines("cp850-8x16"), false},
      {"IBM EGA 857", FontFileLines("cp857-8x14"), true}, {"IBM VGA50 865", FontFileLines("cp865-8x8"), false},
      {"IBM VGA 866", FontFileLines("cp866-8x16"), false}, {"IBM EGA 866", FontFileLines("alt-8x14"), true},
  };
  for (const Case& k : cases) {
    CanvasFont font{};
    // The flag starts opposite to the expected value, so a match shows that CarriedFontNamed set
    // it.
    bool ega = !k.ega;
    ASSERT_TRUE(CarriedFontNamed(k.name, font, ega)) << k.name;
    EXPECT_EQ(font.glyphs, 256);
    EXPECT_EQ(font.height * 256, static_cast<int>(k.lines.size())) << k.name;
    EXPECT_TRUE(font.lines == k.lines) << k.name;
    EXPECT_EQ(ega, k.ega) << k.name;
  }
  // Every name works, and the manual lists it.
  const auto names = CarriedFontNames();
  EXPECT_EQ(names.size(), 24u);
  std::ifstream manual(std::string(PACK_SOURCE_DIR) + "/docs/man/packshot.1");
  const std::string page((std::istreambuf_iterator<char>(manual)), {});
  for (const std::string& name : names) {
    CanvasFont font{};
    bool ega;
    EXPECT_TRUE(CarriedFontNamed(name, font, ega)) << name;
    // The manual must contain each name followed by a comma or a full stop.
    EXPECT_TRUE(page.find(name + ",") != std::string::npos || page.find(name + ".") != std::string::npos) << name;
  }
  // Names that are incomplete, unknown or spaced differently are all refused.
  for (const char* unknown : {"", "IBM", "IBM VGA25G", "IBM VGA 852", "Amiga Topaz 1", "IBM VGA 8500", "IBM  VGA"}) {
    CanvasFont font{};
    bool ega;
    EXPECT_FALSE(CarriedFontNamed(unknown, font, ega)) << unknown;
  }
}

TEST_F(CanvasPicture, TheFontOptionBeatsTheFilesFontAndName) {
  Canvas c = PatternCanvas(20, 4);
  c.hasFont = true;
  // The file's own font has four lines of 0xAA, unlike any carried font.
  c.font = {4, 256, std::vector<uint8_t>(256 * 4, 0xAA)};
  c.fontName = "IBM VGA50";
  PictureRequest request{};
  // The option's font is drawn in place of both the file's font and its font name.
  request.font = "IBM EGA 850";
  Image image{};
  ASSERT_EQ(Write(c, Choice::kOff, Choice::kOff, image, request), 0);
  EXPECT_EQ(Compare(image, c, FontFileLines("cp850-8x14"), 14, 256, false, false), "");
  // Without the option the file's own font; without that, the name it gives.
  ASSERT_EQ(Write(c, Choice::kOff, Choice::kOff, image), 0);
  EXPECT_EQ(Compare(image, c, c.font.lines, 4, 256, false, false), "");
  c.hasFont = false;
  ASSERT_EQ(Write(c, Choice::kOff, Choice::kOff, image), 0);
  EXPECT_EQ(Compare(image, c, CarriedLines("IBM VGA50"), 8, 256, false, false), "");
  // A name with no font here: the VGA font and one line that says so.
  c.fontName = "Amiga Topaz 2+";
  ASSERT_EQ(Write(c, Choice::kOff, Choice::kOff, image), 0);
  const std::string said = outcome_.notice;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 0) << said;
  EXPECT_NE(said.find("no font \"Amiga Topaz 2+\" here"), std::string::npos) << said;
  EXPECT_EQ(Compare(image, c, VgaLines(), 16, 256, false, false), "");
}

TEST_F(CanvasPicture, ScaleRepeatsPixelsAndDosAspectStretchesLines) {
  const Canvas c = PatternCanvas(13, 7);
  struct Case {
    int scale;
    bool aspect, nine;
    const char* font;
    double stretch;  // the lines' height over their width on a 4:3 screen
  } cases[] = {{1, false, false, "", 1.0},           {3, false, true, "", 1.0},       {1, true, false, "", 1.2},
               {1, true, true, "", 1.35},            {2, true, true, "", 1.35},       {1, true, false, "IBM EGA", 640.0 * 3 / 4 / 350},
               {kScaleLimit, false, false, "IBM VGA50", 1.0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.scale) + (k.aspect ? " dos-aspect " : " ") + (k.nine ? "9px " : "8px ") + k.font);
    PictureRequest request{};
    request.font = k.font;
    Image plain{}, image{};
    ASSERT_EQ(Write(c, Choice::kOff, k.nine ? Choice::kOn : Choice::kOff, plain, request), 0);
    request.scale = k.scale;
    request.dosAspect = k.aspect;
    ASSERT_EQ(Write(c, Choice::kOff, k.nine ? Choice::kOn : Choice::kOff, image, request), 0);
    ASSERT_EQ(image.width, plain.width * k.scale);
    // The stretched height is rounded. For example, 7 rows of 16 lines with stretch 1.2 gives
    // 134.4, so 134 lines.
    ASSERT_EQ(image.height, static_cast<int>(std::lround(plain.height * k.scale * k.stretch)));
    // Every pixel is the plain picture's at the same place, nearest line down.
    bool same = true;
    for (int y = 0; y < image.height && same; ++y)
      for (int x = 0; x < image.width && same; ++x) {
        const int py = static_cast<int>(static_cast<long>(y) * plain.height / image.height);
        const size_t at = (static_cast<size_t>(y) * image.width + x) * 3;
        // Columns repeat exactly, so the source column is x divided by the scale.
        const size_t from = (static_cast<size_t>(py) * plain.width + x / k.scale) * 3;
        same = std::equal(image.rgb.begin() + at, image.rgb.begin() + at + 3, plain.rgb.begin() + from);
        EXPECT_TRUE(same) << "pixel " << x << "," << y;
      }
  }
}

}  // namespace
