// A drawing of text cells of any width, as a file of one of the scene's formats holds it: the
// cells (character, attribute, as on the PC's screen), and what the file carries of its own: a
// palette, a font, 24-bit colours, and how it wants attribute bit 7 and the cell width read.
// Every format's reader fills one; the picture and the printed text are drawn from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shot {

// The widest drawing read: wider files are refused before anything is allocated.
constexpr int kCanvasColumnLimit = 1024;

// A font of 8-pixel-wide glyphs, 1-32 pixel lines high, 256 or 512 of them; each glyph line a
// byte, its most significant bit the leftmost pixel. With 512 glyphs, attribute bit 3 chooses
// the second 256 (and the foreground has 8 colours), as the VGA's second character set does.
struct CanvasFont {
  int height;
  int glyphs;
  std::vector<uint8_t> lines;  // glyphs * height bytes
};

// What the file says about a choice: nothing, or on or off.
enum class Said : uint8_t { kNothing, kOn, kOff };

struct Canvas {
  int columns;                 // 1..kCanvasColumnLimit
  int rows;                    // 0..kPictureRowLimit
  std::vector<uint8_t> cells;  // rows * columns * 2 bytes: character, attribute

  // The file's own 16 colours, 0xRRGGBB (6-bit values scaled to 8 bits as the DAC shows them).
  bool hasPalette;
  uint32_t palette[16];

  // 24-bit colours cell by cell (TundraDraw): rows * columns * 2 values, foreground then
  // background as 0xRRGGBB; empty when the attribute's colours apply.
  std::vector<uint32_t> trueColours;

  bool hasFont;
  CanvasFont font;

  Said ice;        // attribute bit 7 is a bright background instead of blinking
  Said nineDots;   // cells 9 pixels wide
  std::string fontName;  // the font the file asks for by name (SAUCE TInfoS), "" when none
};

}  // namespace shot
