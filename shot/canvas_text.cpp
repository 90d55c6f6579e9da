#include "shot/canvas_text.h"

#include "pc/cp437.h"
#include "pc/palette.h"

namespace shot {
namespace {

struct CellLook {
  uint32_t foreground, background;
  bool blink;
};

CellLook LookOf(const Canvas& c, size_t cell) {
  if (!c.trueColours.empty()) return {c.trueColours[cell * 2], c.trueColours[cell * 2 + 1], false};
  const uint8_t a = c.cells[cell * 2 + 1];
  // With 512 glyphs, bit 3 picks the glyph's half and is no colour.
  const int fore = c.hasFont && c.font.glyphs == 512 ? a & 7 : a & 15;
  const bool ice = c.ice == Said::kOn;
  const int back = ice ? a >> 4 : a >> 4 & 7;
  const auto rgb = [&](int index) { return c.hasPalette ? c.palette[index] : pc::VgaColour(index); };
  return {rgb(fore), rgb(back), !ice && (a & 0x80) != 0};
}

bool Blank(const Canvas& c, size_t cell, bool colour) {
  const uint8_t ch = c.cells[cell * 2];
  if (ch != 0x00 && ch != 0x20 && ch != 0xFF) return false;
  return !colour || LookOf(c, cell).background == 0;
}

int RowWidth(const Canvas& c, int row, bool colour) {
  int width = c.columns;
  while (width > 0 && Blank(c, static_cast<size_t>(row) * c.columns + width - 1, colour)) --width;
  return width;
}

}  // namespace

void AppendCanvasText(const Canvas& c, bool colour, host::ColourDepth depth, std::string& out,
                      void (*flush)(std::string& out)) {
  int rows = c.rows;
  while (rows > 0 && RowWidth(c, rows - 1, colour) == 0) --rows;
  for (int row = 0; row < rows; ++row) {
    const int width = RowWidth(c, row, colour);
    bool coloured = false;
    std::string shown, sgr;
    CellLook last{};
    for (int x = 0; x < width; ++x) {
      const size_t cell = static_cast<size_t>(row) * c.columns + x;
      if (colour) {
        // Colours that differ in the file may look alike in the terminal: an SGR only for a change.
        // The nearest colour is a search: made once for a run of cells that look the same.
        const CellLook look = LookOf(c, cell);
        if (!coloured || look.foreground != last.foreground || look.background != last.background ||
            look.blink != last.blink) {
          sgr.clear();
          host::AppendRgbSgr(look.foreground, look.background, look.blink, depth, sgr);
          if (sgr != shown) out += sgr;
          shown.swap(sgr);
        }
        last = look;
        coloured = true;
      }
      pc::AppendGlyph(c.cells[cell * 2], out);
    }
    if (coloured) out += "\x1b[0m";
    out += '\n';
    if (flush && out.size() >= 1 << 16) flush(out);
  }
  if (flush) flush(out);
}

}  // namespace shot
