// A canvas printed as text: each row whole at the drawing's width, trailing blanks and blank
// rows left out, colours from the file's own palette or 24-bit colours exactly where the
// terminal takes 24-bit colour and the nearest it has otherwise.
#include <gtest/gtest.h>

#include <string>

#include "shot/canvas_text.h"

namespace {

using host::ColourDepth;
using shot::Canvas;

Canvas Cells(int columns, const std::string& cells) {
  Canvas c{};
  c.columns = columns;
  c.rows = static_cast<int>(cells.size() / 2 / columns);
  c.cells.assign(cells.begin(), cells.end());
  return c;
}

std::string Text(const Canvas& c, bool colour, ColourDepth depth) {
  std::string out;
  shot::AppendCanvasText(c, colour, depth, out);
  return out;
}

TEST(CanvasTextTest, RowsAreWholeAtTheDrawingsWidth) {
  std::string cells;
  for (int i = 0; i < 120; ++i) cells += {static_cast<char>('a' + i % 26), '\x07'};
  for (int i = 0; i < 120; ++i) cells += {' ', '\x07'};  // a blank row between
  for (int i = 0; i < 120; ++i) cells += {i < 3 ? '\xB0' : ' ', '\x07'};
  for (int i = 0; i < 120; ++i) cells += {'\0', '\x07'};  // blank rows at the end go
  const std::string text = Text(Cells(120, cells), false, ColourDepth::k16);
  std::string first;
  for (int i = 0; i < 120; ++i) first += static_cast<char>('a' + i % 26);
  EXPECT_EQ(text, first + "\n\n\u2591\u2591\u2591\n");
}

TEST(CanvasTextTest, ColoursByDepthAndPalette) {
  Canvas c = Cells(3, std::string("A\x1C" "B\x9E" "C\x9C", 6));
  // The VGA's colours; bit 7 blinks.
  EXPECT_EQ(Text(c, true, ColourDepth::k16), "\x1b[0;91;44mA\x1b[0;93;44;5mB\x1b[0;91;44;5mC\x1b[0m\n");
  c.ice = shot::Said::kOn;  // bit 7 is a bright background
  EXPECT_EQ(Text(c, true, ColourDepth::k16), "\x1b[0;91;44mA\x1b[0;93;104mB\x1b[0;91;104mC\x1b[0m\n");
  // The file's palette: exact in 24-bit, the nearest otherwise.
  c.hasPalette = true;
  for (int i = 0; i < 16; ++i) c.palette[i] = 0x010203 * i;
  c.palette[1] = 0xFF0000;   // blue in the file is red
  c.palette[12] = 0x00FF00;  // light red is green
  EXPECT_EQ(Text(c, true, ColourDepth::k24Bit).substr(0, 31), "\x1b[0;38;2;0;255;0;48;2;255;0;0mA");
  EXPECT_EQ(Text(c, true, ColourDepth::k16).substr(0, 11), "\x1b[0;32;41mA");  // AA0000 is nearer FF0000 than FF5555
  EXPECT_EQ(Text(c, true, ColourDepth::k256).substr(0, 23), "\x1b[0;38;5;46;48;5;196mA\x1b");
  // Without colour: no SGR at all.
  EXPECT_EQ(Text(c, false, ColourDepth::k24Bit), "ABC\n");
}

TEST(CanvasTextTest, TrueColoursAndAFiveHundredTwelveGlyphFont) {
  Canvas c = Cells(2, std::string("X\x0F" "Y\x0F", 4));
  c.trueColours = {0x123456, 0x000000, 0xABCDEF, 0x010101};
  EXPECT_EQ(Text(c, true, ColourDepth::k24Bit),
            "\x1b[0;38;2;18;52;86;48;2;0;0;0mX\x1b[0;38;2;171;205;239;48;2;1;1;1mY\x1b[0m\n");
  // A blank cell on a 24-bit black background is trailing blank like any other.
  c.cells[2] = ' ';
  c.trueColours[3] = 0;
  EXPECT_EQ(Text(c, true, ColourDepth::k24Bit), "\x1b[0;38;2;18;52;86;48;2;0;0;0mX\x1b[0m\n");

  // With 512 glyphs, bit 3 of the attribute picks the glyph's half: the foreground is 7 here.
  Canvas wide = Cells(1, std::string("Z\x0F", 2));
  wide.hasFont = true;
  wide.font.glyphs = 512;
  EXPECT_EQ(Text(wide, true, ColourDepth::k16), "\x1b[0;37;40mZ\x1b[0m\n");
}

}  // namespace
