#include "shot/canvas_drawing.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "pc/palette.h"

namespace shot {
namespace {

// For each glyph line byte, eight bytes in pixel order: FFh where the pixel is set. A cell's
// line is then two masked stores of its colours, not eight decisions.
struct Spread {
  std::array<uint64_t, 256> mask;
  constexpr Spread() : mask{} {
    for (int bits = 0; bits < 256; ++bits) {
      uint64_t m = 0;
      for (int px = 0; px < 8; ++px)
        if (bits & (0x80 >> px)) m |= uint64_t{0xFF} << (8 * px);
      mask[bits] = m;
    }
  }
};
constexpr Spread kSpread;

// The same for two pixels a byte: a cell's line is four bytes, 0xF in each set pixel's half,
// in memory order on this machine.
struct NibbleSpread {
  std::array<uint32_t, 256> mask;
  constexpr NibbleSpread() : mask{} {
    for (int bits = 0; bits < 256; ++bits) {
      uint32_t b[4] = {};
      for (int px = 0; px < 8; ++px)
        if (bits & (0x80 >> px)) b[px / 2] |= px % 2 ? 0x0Fu : 0xF0u;
      mask[bits] = std::endian::native == std::endian::little ? b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24
                                                              : b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3];
    }
  }
};
constexpr NibbleSpread kNibbles;

// The masks are built for a little-endian machine; elsewhere the bytes are reversed on store.
inline void StoreEight(uint8_t* at, uint8_t bits, uint8_t fg, uint8_t bg) {
  const uint64_t m = kSpread.mask[bits];
  uint64_t v = (uint64_t{fg} * 0x0101010101010101u & m) | (uint64_t{bg} * 0x0101010101010101u & ~m);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  std::memcpy(at, &v, 8);
}

// The VGA repeats a cell's eighth column in the ninth only for the line-drawing characters, so
// boxes and bars join up; the others get background there.
inline bool CarriesOn(uint8_t ch, uint8_t bits) { return ch >= 0xC0 && ch <= 0xDF && (bits & 0x01); }

bool ValidTrueColours(const Canvas& c) {
  return c.trueColours.size() == static_cast<size_t>(c.rows) * c.columns * 2;
}

void ChooseColours(const Canvas& canvas, PictureColours& colours) {
  colours = PictureColours{};
  if (!ValidTrueColours(canvas) || canvas.trueColours.empty()) {
    for (int i = 0; i < 16; ++i) colours.table.push_back(canvas.hasPalette ? canvas.palette[i] & 0xFFFFFF : pc::VgaColour(i));
    return;
  }
  // 256 distinct colours or fewer still make an indexed picture; past that only RGB holds them.
  std::unordered_map<uint32_t, uint8_t> index;
  colours.cellIndex.resize(canvas.trueColours.size());
  for (size_t i = 0; i < canvas.trueColours.size(); ++i) {
    const uint32_t rgb = canvas.trueColours[i] & 0xFFFFFF;
    auto [at, added] = index.try_emplace(rgb, static_cast<uint8_t>(colours.table.size()));
    if (added) {
      if (colours.table.size() == 256) {
        colours.table.clear();
        colours.cellIndex.clear();
        colours.rgb = true;
        return;
      }
      colours.table.push_back(rgb);
    }
    colours.cellIndex[i] = at->second;
  }
}

// The height a 4:3 monitor gives the text mode's lines: 640 or 720 pixels across 4 units, 400
// (VGA) or 350 (EGA) lines down 3.
double AspectOf(const DrawingChoices& c) {
  const double across = c.nineDots ? 720 : 640, down = c.egaLines ? 350 : 400;
  return 3.0 * across / (4.0 * down);
}

}  // namespace

void PrepareDrawing(const Canvas& canvas, const Glyphs& glyphs, const DrawingChoices& choices, CanvasDrawing& d) {
  d = CanvasDrawing{};
  d.canvas = &canvas;
  d.glyphs = glyphs;
  d.choices = choices;
  if (d.choices.scale < 1) d.choices.scale = 1;
  ChooseColours(canvas, d.colours);
  d.width = canvas.columns * (choices.nineDots ? 9 : 8) * d.choices.scale;
  const long lines = static_cast<long>(canvas.rows) * glyphs.height * d.choices.scale;
  d.height = static_cast<int>(choices.dosAspect ? std::lround(static_cast<double>(lines) * AspectOf(choices)) : lines);
}

int LineBytes(const CanvasDrawing& d) { return d.width * (d.colours.rgb ? 3 : 1); }

int TextRowLines(const CanvasDrawing& d) { return d.choices.dosAspect ? 0 : d.glyphs.height * d.choices.scale; }

namespace {

// The text row and the glyph line that picture line y shows: plain repetition, or the 4:3
// stretch spread evenly.
void RowAndLine(const CanvasDrawing& d, int y, int& row, int& line) {
  const long drawn = static_cast<long>(d.canvas->rows) * d.glyphs.height;
  const long source = static_cast<long>(y) * drawn / d.height;
  row = static_cast<int>(source / d.glyphs.height), line = static_cast<int>(source % d.glyphs.height);
}

// One glyph line of a text row's cells in palette indexes: each cell's bits and two colours.
struct IndexedLine {
  const uint8_t* cells;
  const uint8_t* index;  // the cells' own indexes (24-bit colours), or null: the attribute's
  const uint8_t* glyphLines;
  int glyphHeight, line;
  bool wide;
  uint8_t fgMask, bgMask;

  IndexedLine(const CanvasDrawing& d, int row, int glyphLine)
      : cells(d.canvas->cells.data() + static_cast<size_t>(row) * d.canvas->columns * 2),
        index(d.colours.cellIndex.empty() ? nullptr
                                          : d.colours.cellIndex.data() + static_cast<size_t>(row) * d.canvas->columns * 2),
        glyphLines(d.glyphs.lines),
        glyphHeight(d.glyphs.height),
        line(glyphLine),
        wide(d.glyphs.count == 512),
        fgMask(wide ? 0x07 : 0x0F),
        bgMask(d.choices.ice ? 0x0F : 0x07) {}

  void Cell(int x, uint8_t& bits, uint8_t& fg, uint8_t& bg) const {
    const uint8_t ch = cells[2 * x], attribute = cells[2 * x + 1];
    const int glyph = ch + (wide && (attribute & 0x08) ? 256 : 0);
    bits = glyphLines[glyph * glyphHeight + line];
    fg = index ? index[2 * x] : attribute & fgMask;
    bg = index ? index[2 * x + 1] : (attribute >> 4) & bgMask;
  }
};

}  // namespace

bool DrawsPacked(const CanvasDrawing& d) {
  return !d.colours.rgb && d.colours.table.size() <= 16 && !d.choices.nineDots && d.choices.scale <= 1;
}

void DrawCanvasPackedLine(const CanvasDrawing& d, int y, uint8_t* packed) {
  int row, line;
  RowAndLine(d, y, row, line);
  const IndexedLine cells(d, row, line);
  for (int x = 0; x < d.canvas->columns; ++x, packed += 4) {
    uint8_t bits, fg, bg;
    cells.Cell(x, bits, fg, bg);
    const uint32_t m = kNibbles.mask[bits];
    const uint32_t v = (fg * 0x11111111u & m) | (bg * 0x11111111u & ~m);
    std::memcpy(packed, &v, 4);
  }
}

void DrawCanvasLine(const CanvasDrawing& d, int y, uint8_t* pixels) {
  const Canvas& c = *d.canvas;
  const Glyphs& g = d.glyphs;
  int row, line;
  RowAndLine(d, y, row, line);
  const uint8_t* cells = c.cells.data() + static_cast<size_t>(row) * c.columns * 2;
  const bool wide = g.count == 512, nine = d.choices.nineDots;
  const int cellWidth = nine ? 9 : 8;

  uint8_t* p = pixels;
  if (d.colours.rgb) {
    const uint32_t* colours = c.trueColours.data() + static_cast<size_t>(row) * c.columns * 2;
    for (int x = 0; x < c.columns; ++x) {
      const uint8_t ch = cells[2 * x], attribute = cells[2 * x + 1];
      const int glyph = ch + (wide && (attribute & 0x08) ? 256 : 0);
      const uint8_t bits = g.lines[glyph * g.height + line];
      const uint32_t fg = colours[2 * x], bg = colours[2 * x + 1];
      for (int px = 0; px < cellWidth; ++px) {
        const bool on = px < 8 ? (bits & (0x80 >> px)) != 0 : CarriesOn(ch, bits);
        const uint32_t rgb = on ? fg : bg;
        *p++ = static_cast<uint8_t>(rgb >> 16), *p++ = static_cast<uint8_t>(rgb >> 8), *p++ = static_cast<uint8_t>(rgb);
      }
    }
  } else {
    const IndexedLine indexed(d, row, line);
    // Eight bytes are stored for every cell; the ninth column, when there is one, follows.
    for (int x = 0; x < c.columns; ++x, p += cellWidth) {
      uint8_t bits, fg, bg;
      indexed.Cell(x, bits, fg, bg);
      StoreEight(p, bits, fg, bg);
      if (nine) p[8] = CarriesOn(cells[2 * x], bits) ? fg : bg;
    }
  }

  // Each pixel repeated `scale` times, spread from the right so nothing is overwritten unread.
  const int scale = d.choices.scale, bytes = d.colours.rgb ? 3 : 1;
  if (scale > 1) {
    const int unscaled = c.columns * cellWidth;
    if (bytes == 1) {
      for (int px = unscaled - 1; px >= 0; --px) std::memset(pixels + px * scale, pixels[px], scale);
    } else {
      for (int px = unscaled - 1; px >= 0; --px)
        for (int s = scale - 1; s >= 0; --s) std::memmove(pixels + (px * scale + s) * bytes, pixels + px * bytes, bytes);
    }
  }
}

}  // namespace shot
