// Artworx (ADF): a version byte, the EGA's 64-colour palette (three 6-bit values each, 192
// bytes), an 8x16 font of 256 glyphs (4096 bytes), then cells 80 to a row. The 16 text colours
// are the EGA's default picks from those 64.
#include "shot/format_readers.h"

namespace shot {
namespace {

constexpr int kColumns = 80;
constexpr size_t kPaletteBytes = 192;
constexpr size_t kFontBytes = 4096;
constexpr size_t kHeader = 1 + kPaletteBytes + kFontBytes;

// Which of the 64 EGA colours each of the 16 text colours shows by default.
constexpr uint8_t kEgaPick[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

bool ReadArtworx(const FormatInput& in, Canvas& c, std::string& error) {
  const std::string_view d = in.data;
  if (d.size() < kHeader) {
    error = "Artworx file is cut short: " + std::to_string(d.size()) + " bytes, its palette and font take " +
            std::to_string(kHeader);
    return false;
  }
  const size_t body = d.size() - kHeader;
  const long rows = static_cast<long>((body / 2 + kColumns - 1) / kColumns);
  if (!CheckSize("the Artworx file", kColumns, rows, error)) return false;
  c.hasPalette = true;
  for (int i = 0; i < 16; ++i) {
    const size_t at = 1 + kEgaPick[i] * 3u;
    c.palette[i] = DacColour(static_cast<uint8_t>(d[at]), static_cast<uint8_t>(d[at + 1]), static_cast<uint8_t>(d[at + 2]));
  }
  ReadFont(d.substr(1 + kPaletteBytes), 16, 256, c);
  SizeCanvas(c, kColumns, static_cast<int>(rows));
  std::copy(d.begin() + kHeader, d.begin() + kHeader + body / 2 * 2, c.cells.begin());
  return true;
}

}  // namespace shot
