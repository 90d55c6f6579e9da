// ReadCanvas and what the readers share: the SAUCE record cut off, the size limits, palettes,
// fonts and the cursor grid of the text-stream formats.
#include <algorithm>

#include "shot/format.h"
#include "shot/format_readers.h"
#include "shot/picture_rows.h"

namespace shot {
namespace {

// SAUCE field offsets used here.
enum : size_t { kTInfoS = 106 };

// The record's flags where the format leaves them open; its font name always.
void TakeSauceLook(const Sauce& sauce, Canvas& c) {
  // The record's ice and nine-dot flags only fill what the reader left at kNothing, so iCE Draw's
  // own kOn stays.
  const SauceLook look = SauceLookOf(sauce);
  if (look.known && c.ice == Said::kNothing) c.ice = look.ice ? Said::kOn : Said::kOff;
  if (look.known && c.nineDots == Said::kNothing) c.nineDots = look.nineDots ? Said::kOn : Said::kOff;
  // The font name is the 22 bytes at offset 106; substr clips a shorter record instead of
  // throwing.
  if (sauce.found && sauce.record.size() > kTInfoS)
    c.fontName = SauceText(std::string_view(sauce.record).substr(kTInfoS, 22));
}

}  // namespace

// Works back from the end: the record, then the comment block (5 header bytes before the comment
// lines), then one Ctrl-Z. Each std::min keeps the subtraction from wrapping below zero on a
// malformed record, giving an empty result instead.
std::string_view DataBeforeSauce(std::string_view bytes, const Sauce& sauce) {
  if (!sauce.found) return bytes;
  // A record cut short runs to the end of the file, so its start is as far from the end as it is long.
  size_t end = bytes.size() - std::min(bytes.size(), sauce.record.size());
  if (!sauce.comments.empty()) end -= std::min(end, 5 + sauce.comments.size() * kSauceCommentBytes);
  if (end > 0 && bytes[end - 1] == '\x1A') --end;
  return bytes.substr(0, end);
}

// The uint8_t cast keeps bytes above 127 from sign-extending, so the result is always 0-255.
unsigned SauceByte(const Sauce& sauce, size_t offset) {
  return sauce.record.size() > offset ? static_cast<uint8_t>(sauce.record[offset]) : 0;
}

// Takes longs so that widths read as 16-bit numbers or doubled file types are checked before any
// narrowing to int. Zero rows pass, because iCE Draw checks its width before it knows its rows,
// and the text-stream formats start empty.
bool CheckSize(const char* format, long columns, long rows, std::string& error) {
  if (columns < 1 || columns > kCanvasColumnLimit) {
    error = std::string(format) + " says " + std::to_string(columns) + " columns; packshot reads 1 to " +
            std::to_string(kCanvasColumnLimit);
    return false;
  }
  if (rows < 0 || rows > kPictureRowLimit) {
    error = std::string(format) + " says " + std::to_string(rows) + " rows; packshot reads at most " +
            std::to_string(kPictureRowLimit);
    return false;
  }
  return true;
}

// Expects sizes that CheckSize has passed; every cell becomes a space (20h) on attribute 07h.
void SizeCanvas(Canvas& c, int columns, int rows) {
  c.columns = columns;
  c.rows = rows;
  c.cells.assign(static_cast<size_t>(columns) * rows * 2, 0);
  for (size_t i = 0; i < c.cells.size(); i += 2) {
    c.cells[i] = 0x20;
    c.cells[i + 1] = 0x07;
  }
}

// Example: 63 gives 252 | 3 = 255, and 32 gives 128 | 2 = 130.
uint32_t DacColour(uint8_t r, uint8_t g, uint8_t b) {
  // The DAC's 6 bits to 8: the top bits repeated below, so 63 is full 255.
  auto eight = [](uint8_t v) { return static_cast<uint32_t>((v & 0x3F) << 2 | (v & 0x3F) >> 4); };
  return eight(r) << 16 | eight(g) << 8 | eight(b);
}

// Reads 48 bytes without checking the length; the caller must have checked it.
void ReadPalette(std::string_view bytes, uint32_t palette[16]) {
  for (int i = 0; i < 16; ++i)
    palette[i] = DacColour(static_cast<uint8_t>(bytes[i * 3]), static_cast<uint8_t>(bytes[i * 3 + 1]),
                           static_cast<uint8_t>(bytes[i * 3 + 2]));
}

// Needs height * glyphs bytes in `bytes`; Artworx and iCE Draw pass 16 * 256 = 4096.
void ReadFont(std::string_view bytes, int height, int glyphs, Canvas& c) {
  c.hasFont = true;
  c.font.height = height;
  c.font.glyphs = glyphs;
  c.font.lines.assign(bytes.begin(), bytes.begin() + static_cast<size_t>(height) * glyphs);
}

// Rows count from 0, so the limit itself is already too far. Growing appends whole blank rows up
// to the cursor's row: with 80 columns, reaching row 2 on an empty canvas makes 480 bytes.
bool ReachRow(CursorGrid& g, int row, const char* format, std::string& error) {
  if (row >= kPictureRowLimit) {
    error = std::string(format) + " draws past row " + std::to_string(kPictureRowLimit) +
            "; packshot reads at most " + std::to_string(kPictureRowLimit);
    return false;
  }
  Canvas& c = *g.canvas;
  if (row >= c.rows) {
    // Only cells past the old size are blanked, so what was drawn stays.
    const size_t from = c.cells.size();
    c.cells.resize(static_cast<size_t>(row + 1) * c.columns * 2);
    for (size_t i = from; i < c.cells.size(); i += 2) {
      c.cells[i] = 0x20;
      c.cells[i + 1] = 0x07;
    }
    // Blank cells of a 24-bit drawing: light grey on black, as the attribute 07h shows.
    if (g.rgb) c.trueColours.resize(c.cells.size(), 0);
    // trueColours runs parallel to cells in pairs: the foreground is light grey, and the
    // background is the 0 given by resize.
    for (size_t i = from; g.rgb && i < c.trueColours.size(); i += 2) c.trueColours[i] = 0xAAAAAA;
    c.rows = row + 1;
  }
  return true;
}

bool PutCell(CursorGrid& g, uint8_t ch, const char* format, std::string& error) {
  if (!ReachRow(g, g.row, format, error)) return false;
  const size_t at = (static_cast<size_t>(g.row) * g.canvas->columns + g.column) * 2;
  g.canvas->cells[at] = ch;
  g.canvas->cells[at + 1] = g.attribute;
  if (g.rgb) {
    g.canvas->trueColours[at] = g.foreground;
    g.canvas->trueColours[at + 1] = g.background;
  }
  // Wrapping moves the cursor without making the next row, so a drawing that ends at the right
  // edge gets no blank row after it.
  if (++g.column == g.canvas->columns) {
    g.column = 0;
    ++g.row;
  }
  return true;
}

// The rows are dropped, not blanked; the width stays, and the next PutCell grows the drawing again
// from row 0.
void ClearGrid(CursorGrid& g) {
  g.canvas->cells.clear();
  g.canvas->trueColours.clear();
  g.canvas->rows = 0;
  g.column = 0;
  g.row = 0;
}

bool ReadCanvas(Format f, std::string_view bytes, Canvas& canvas, std::string& error) {
  // Reset first so that nothing from an earlier drawing survives into this one.
  canvas = Canvas{};
  if (bytes.size() > kFormatFileLimit) {
    error = "larger than " + std::to_string(kFormatFileLimit >> 20) + " MiB; packshot reads " + FormatTitle(f) +
            " files up to that size";
    return false;
  }
  // The record is looked for only in the last kSauceTailBytes; a shorter file is searched whole.
  const Sauce sauce = FindSauce(bytes.substr(bytes.size() > kSauceTailBytes ? bytes.size() - kSauceTailBytes : 0));
  const FormatInput in{DataBeforeSauce(bytes, sauce), &sauce};
  bool ok = false;
  switch (f) {
    case Format::kAnsi: error = "ANSI files are shown on the PC's screen, not read into a drawing"; return false;
    case Format::kBin: ok = ReadBin(in, canvas, error); break;
    case Format::kXBin: ok = ReadXBin(in, canvas, error); break;
    case Format::kArtworx: ok = ReadArtworx(in, canvas, error); break;
    case Format::kIceDraw: ok = ReadIceDraw(in, canvas, error); break;
    case Format::kTundra: ok = ReadTundra(in, canvas, error); break;
    case Format::kPcBoard: ok = ReadPcBoard(in, canvas, error); break;
    case Format::kAvatar: ok = ReadAvatar(in, canvas, error); break;
  }
  if (!ok) {
    // Reset again on failure, so a caller never sees a half-read drawing.
    canvas = Canvas{};
    return false;
  }
  // Taken after the reader, so settings the format makes itself come first.
  TakeSauceLook(sauce, canvas);
  return true;
}

}  // namespace shot
