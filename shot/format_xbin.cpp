// XBin: an 11-byte header ("XBIN", Ctrl-Z, width and height as 16-bit little-endian numbers, the
// font's height, flags), then a palette, a font and the cells as the flags say:
//   bit 0  a palette follows: 16 colours of three 6-bit values (48 bytes)
//   bit 1  a font follows: 256 glyphs (512 with bit 4) of `font height` bytes each
//   bit 2  the cells are compressed
//   bit 3  non-blink: attribute bit 7 is a bright background (iCE colours)
//   bit 4  512 glyphs
// Compressed cells come in runs, each a byte of kind (bits 7-6) and length - 1 (bits 5-0):
// 0 that many cells, 1 one character for that many attributes, 2 one attribute for that many
// characters, 3 one cell repeated.
#include "shot/format_readers.h"

namespace shot {
namespace {

constexpr size_t kHeader = 11;
constexpr size_t kPaletteBytes = 48;

enum : uint8_t { kHasPalette = 1, kHasFont = 2, kCompressed = 4, kNonBlink = 8, kWideFont = 16 };

bool CutShort(std::string& error, const char* what) {
  error = std::string("XBin ") + what + " is cut short";
  return false;
}

bool Expand(std::string_view data, Canvas& c, std::string& error) {
  const size_t cells = c.cells.size() / 2;
  size_t at = 0, cell = 0;
  while (cell < cells) {
    if (at >= data.size()) return CutShort(error, "compressed data");
    const uint8_t head = static_cast<uint8_t>(data[at++]);
    const int kind = head >> 6;
    const size_t count = (head & 0x3F) + 1u;
    if (count > cells - cell) {
      error = "XBin compressed data runs past the drawing's last cell";
      return false;
    }
    const size_t need = kind == 0 ? 2 * count : kind == 3 ? 2 : 1 + count;
    if (data.size() - at < need) return CutShort(error, "compressed data");
    for (size_t i = 0; i < count; ++i, ++cell) {
      uint8_t ch = 0, attribute = 0;
      switch (kind) {
        case 0: ch = data[at + 2 * i]; attribute = data[at + 2 * i + 1]; break;
        case 1: ch = data[at]; attribute = data[at + 1 + i]; break;
        case 2: attribute = data[at]; ch = data[at + 1 + i]; break;
        default: ch = data[at]; attribute = data[at + 1]; break;
      }
      c.cells[cell * 2] = ch;
      c.cells[cell * 2 + 1] = attribute;
    }
    at += need;
  }
  return true;
}

}  // namespace

bool ReadXBin(const FormatInput& in, Canvas& c, std::string& error) {
  const std::string_view d = in.data;
  if (d.size() < kHeader || d.substr(0, 5) != std::string_view("XBIN\x1A", 5)) {
    if (d.size() < kHeader && d.substr(0, 5) == std::string_view("XBIN\x1A", 5).substr(0, d.size()))
      return CutShort(error, "header");
    error = "not an XBin file (no XBIN signature)";
    return false;
  }
  const auto u8 = [&](size_t at) { return static_cast<uint8_t>(d[at]); };
  const long columns = u8(5) | u8(6) << 8, rows = u8(7) | u8(8) << 8;
  const uint8_t flags = u8(10);
  int fontHeight = u8(9);
  if (!CheckSize("the XBin header", columns, rows, error)) return false;
  if (flags & kHasFont) {
    if (fontHeight < 1 || fontHeight > 32) {
      error = "XBin font height " + std::to_string(fontHeight) + " is not 1 to 32";
      return false;
    }
  }
  size_t at = kHeader;
  if (flags & kHasPalette) {
    if (d.size() - at < kPaletteBytes) return CutShort(error, "palette");
    c.hasPalette = true;
    ReadPalette(d.substr(at), c.palette);
    at += kPaletteBytes;
  }
  if (flags & kHasFont) {
    const int glyphs = flags & kWideFont ? 512 : 256;
    const size_t fontBytes = static_cast<size_t>(glyphs) * fontHeight;
    if (d.size() - at < fontBytes) return CutShort(error, "font");
    ReadFont(d.substr(at), fontHeight, glyphs, c);
    at += fontBytes;
  }
  const size_t cellBytes = static_cast<size_t>(columns) * rows * 2;
  if (!(flags & kCompressed) && d.size() - at < cellBytes) return CutShort(error, "body");
  // A run of three bytes gives at most 64 cells: data too short for the size is refused before
  // the cells are made.
  if ((flags & kCompressed) && (d.size() - at) / 3 * 64 + 64 < cellBytes / 2) return CutShort(error, "compressed data");
  SizeCanvas(c, static_cast<int>(columns), static_cast<int>(rows));
  c.ice = flags & kNonBlink ? Said::kOn : Said::kOff;
  if (flags & kCompressed) return Expand(d.substr(at), c, error);
  std::copy(d.begin() + at, d.begin() + at + cellBytes, c.cells.begin());
  return true;
}

}  // namespace shot
