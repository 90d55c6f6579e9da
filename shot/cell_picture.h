// Screen rows as pixels, the way the VGA draws its text mode: each cell a glyph of the 8x16 font,
// 8 or 9 pixels wide, foreground and background from the attribute. Pixels are palette indexes
// 0-15 (the 16 text colours), one byte each.
#pragma once

#include <cstdint>

namespace shot {

constexpr int kGlyphLines = 16;

struct PictureLook {
  bool ice;        // attribute bit 7 gives a bright background instead of blinking
  bool nineDots;   // cells 9 pixels wide
};

int PictureWidth(const PictureLook& look);

// Pixel line `line` (0-15) of a text row of 80 cells (character, attribute), into PictureWidth
// bytes. A blinking cell is drawn in its visible phase.
void DrawCellLine(const uint8_t* row, int line, const PictureLook& look, uint8_t* pixels);

}  // namespace shot
