// iCE Draw (IDF): a 12-byte header ("\x04" "1.4" or "1.3", then the drawing's extent as four
// 16-bit little-endian numbers: left, top, right, bottom column and row, 0-based), cells
// compressed by runs, and at the end an 8x16 font of 256 glyphs (4096 bytes) and a palette of
// 16 colours (48 bytes). A cell of character 1 and attribute 0 starts a run: a 16-bit count,
// then the cell it repeats. iCE Draw draws with iCE colours: bit 7 is a bright background.
#include "shot/format_readers.h"

namespace shot {
namespace {

constexpr size_t kHeader = 12;
constexpr size_t kFontBytes = 4096;
constexpr size_t kPaletteBytes = 48;

}  // namespace

bool ReadIceDraw(const FormatInput& in, Canvas& c, std::string& error) {
  const std::string_view d = in.data;
  if (d.size() < kHeader + kFontBytes + kPaletteBytes) {
    error = "iCE Draw file is cut short: " + std::to_string(d.size()) + " bytes, its header, font and palette take " +
            std::to_string(kHeader + kFontBytes + kPaletteBytes);
    return false;
  }
  const auto word = [&](size_t at) { return static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8; };
  const long left = word(4), right = word(8);
  if (right < left) {
    error = "the iCE Draw header's extent ends (column " + std::to_string(right) + ") before it starts (column " +
            std::to_string(left) + ")";
    return false;
  }
  const long columns = right - left + 1;
  if (!CheckSize("the iCE Draw header", columns, 0, error)) return false;
  const std::string_view runs = d.substr(kHeader, d.size() - kHeader - kFontBytes - kPaletteBytes);

  // The cells first, row by row as the runs give them; the rows are as many as the data fills.
  std::string cells;
  for (size_t at = 0; at + 1 < runs.size();) {
    uint8_t ch = runs[at], attribute = runs[at + 1];
    size_t count = 1;
    at += 2;
    if (ch == 1 && attribute == 0) {
      if (runs.size() - at < 4) {
        error = "iCE Draw run is cut short";
        return false;
      }
      count = static_cast<uint8_t>(runs[at]) | static_cast<uint8_t>(runs[at + 1]) << 8;
      ch = runs[at + 2];
      attribute = runs[at + 3];
      at += 4;
    }
    if ((cells.size() / 2 + count + columns - 1) / columns > static_cast<size_t>(kPictureRowLimit)) {
      error = "iCE Draw data fills more than " + std::to_string(kPictureRowLimit) + " rows; packshot reads at most " +
              std::to_string(kPictureRowLimit);
      return false;
    }
    for (size_t i = 0; i < count; ++i) {
      cells += static_cast<char>(ch);
      cells += static_cast<char>(attribute);
    }
  }
  const long rows = static_cast<long>((cells.size() / 2 + columns - 1) / columns);
  SizeCanvas(c, static_cast<int>(columns), static_cast<int>(rows));
  std::copy(cells.begin(), cells.end(), c.cells.begin());
  ReadFont(d.substr(d.size() - kFontBytes - kPaletteBytes), 16, 256, c);
  c.hasPalette = true;
  ReadPalette(d.substr(d.size() - kPaletteBytes), c.palette);
  c.ice = Said::kOn;
  return true;
}

}  // namespace shot
