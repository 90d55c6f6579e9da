// A canvas as pixels, the way the VGA draws its text mode: each cell a glyph of the font, 8 or 9
// pixels wide, its foreground and background from the attribute (or the cell's 24-bit colours),
// every pixel repeated `scale` times across and each pixel line as often as the height asks.
// Pure: the canvas and the choices in, pixel lines out.
#pragma once

#include <cstdint>
#include <vector>

#include "shot/canvas.h"

namespace shot {

// Whole-pixel enlargement, for screens of many pixels to the inch.
constexpr int kScaleLimit = 8;

// The glyphs a drawing uses: the file's own font, a chosen one, or the VGA's.
struct Glyphs {
  const uint8_t* lines;  // count * height bytes, a byte a pixel line
  int height;            // 1-32
  int count;             // 256 or 512
};

struct DrawingChoices {
  bool ice;        // attribute bit 7 is a bright background instead of blinking
  bool nineDots;   // cells 9 pixels wide
  int scale;       // 1..kScaleLimit
  bool dosAspect;  // lines stretched to the 4:3 screen a VGA monitor gave its text modes
  bool egaLines;   // with dosAspect: the 350-line mode of the EGA fonts, not the VGA's 400
};

// The colours a picture uses, and what each cell's two colours are among them.
struct PictureColours {
  std::vector<uint32_t> table;     // 0xRRGGBB; the PNG's palette unless rgb
  bool rgb;                        // more than 256 colours: pixels are 3 bytes, red first
  std::vector<uint8_t> cellIndex;  // with 24-bit colours: each cell's foreground, background index
};

struct CanvasDrawing {
  const Canvas* canvas;
  Glyphs glyphs;
  DrawingChoices choices;
  PictureColours colours;
  int width, height;  // the picture's, in pixels
};

// Everything the lines need, worked out once. The canvas and the glyphs must outlive it.
void PrepareDrawing(const Canvas& canvas, const Glyphs& glyphs, const DrawingChoices& choices, CanvasDrawing& d);

// Bytes of one pixel line: a palette index a pixel, or 3 bytes of RGB.
int LineBytes(const CanvasDrawing& d);

// The pixel lines each text row takes, when every row takes the same (0 under the 4:3 stretch).
int TextRowLines(const CanvasDrawing& d);

// Pixel line y (0 .. height-1) of the picture, into LineBytes(d) bytes. A blinking cell is drawn
// in its visible phase.
void DrawCanvasLine(const CanvasDrawing& d, int y, uint8_t* pixels);

// Whether DrawCanvasPackedLine can draw the picture: 16 colours or fewer, 8-pixel cells, no
// scaling (most pictures).
bool DrawsPacked(const CanvasDrawing& d);

// The same line with two pixels a byte, the first in the high half, as a 4-bit PNG holds it:
// LineBytes(d) / 2 bytes. A cell is four stores' worth of work less than drawing and packing.
void DrawCanvasPackedLine(const CanvasDrawing& d, int y, uint8_t* packed);

}  // namespace shot
