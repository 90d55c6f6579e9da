/*
 * Builds the expected look of an 80-column text screen without the program's own drawing, then
 * checks a PNG against it pixel by pixel. Rows of cells come either from a raw dump of character
 * and attribute bytes or from coloured UTF-8 text whose 24-bit SGR colours are mapped back through
 * the 16-entry colour table. ReadPng and LoadFontFile supply the picture and the 8x16 glyphs, and
 * CompareWithRows redraws every known cell and reports the first pixel that differs. ShownRows
 * counts dump rows up to the last one that shows anything.
 */
#include "picture_reference.h"

#include <png.h>
#include <zlib.h>

#include <cstring>

#include "pc/cp437.h"

namespace shot_test {
namespace {

// Colours as 0xRRGGBB, indexed by an attribute's low nibble for the foreground and its high nibble
// for the background.
constexpr uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                               0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Only an exact match counts; any other colour gives -1.
int IndexOfRgb(int r, int g, int b) {
  const uint32_t rgb = static_cast<uint32_t>(r << 16 | g << 8 | b);
  for (int i = 0; i < 16; ++i)
    if (kVga[i] == rgb) return i;
  return -1;
}

// Decodes one UTF-8 sequence and moves `at` past it; the lead byte decides how many continuation
// bytes follow and how many of its own bits are kept. E2 96 88: extra 2, 0x2, then 0x96, then
// 0x2588. Decoding stops early at the string's end.
char32_t NextUtf8(const std::string& s, size_t& at) {
  const uint8_t c = static_cast<uint8_t>(s[at++]);
  if (c < 0x80) return c;
  const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
  char32_t u = c & (0x3F >> extra);
  for (int i = 0; i < extra && at < s.size(); ++i) u = u << 6 | (static_cast<uint8_t>(s[at++]) & 0x3F);
  return u;
}

}  // namespace

bool ReadPng(const std::string& path, Image& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  // The format is set between begin and finish so that PNG_IMAGE_SIZE counts 3 bytes per pixel.
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return false;
  }
  return true;
}

bool LoadFontFile(const std::string& path, FontFile& font) {
  gzFile in = gzopen(path.c_str(), "rb");
  if (!in) return false;
  // A version 1 font: 36h 04h, a mode byte, the glyph height, then the glyphs.
  uint8_t header[4];
  // Only the first, second and fourth header bytes are checked, and the height must be 16. Exactly
  // 256 glyphs of 16 bytes are then read, and any short read fails the load.
  bool ok = gzread(in, header, 4) == 4 && header[0] == 0x36 && header[1] == 0x04 && header[3] == 16;
  for (int g = 0; ok && g < 256; ++g) ok = gzread(in, font.glyphs[g].data(), 16) == 16;
  gzclose(in);
  return ok;
}

// Each cell is 2 bytes, character then attribute, 160 bytes a row, so cell (3, 1) starts at byte
// 166. The dump must hold count * 160 bytes.
std::vector<Row> RowsOfDump(const std::string& dump, int count) {
  std::vector<Row> rows(count);
  for (int y = 0; y < count; ++y)
    for (int x = 0; x < 80; ++x)
      rows[y][x] = {static_cast<uint8_t>(dump[(y * 80 + x) * 2]), static_cast<uint8_t>(dump[(y * 80 + x) * 2 + 1]),
                    true};
  return rows;
}

int ShownRows(const std::string& dump) {
  int rows = 25;
  auto blank = [&](int y) {
    for (int x = 0; x < 80; ++x) {
      const uint8_t ch = dump[(y * 80 + x) * 2], a = dump[(y * 80 + x) * 2 + 1];
      // Characters 00h, 20h and FFh draw nothing, and only background bits 4-6 can colour such a
      // cell, so foreground and bit 7 are ignored. An all-blank dump gives 0.
      if ((ch != 0x00 && ch != 0x20 && ch != 0xFF) || (a & 0x70)) return false;
    }
    return true;
  };
  while (rows > 0 && blank(rows - 1)) --rows;
  return rows;
}

std::vector<Row> RowsOfText(const std::string& text, bool trailingKnown) {
  std::vector<Row> rows;
  Row row{};
  int x = 0;
  uint8_t attribute = 0x07;
  // Each line starts as spaces in 07h, known only when `trailingKnown`, and its colour resets to
  // 07h.
  auto startRow = [&] {
    for (Cell& c : row) c = {0x20, 0x07, trailingKnown};
    x = 0;
    attribute = 0x07;
  };
  startRow();
  for (size_t at = 0; at < text.size();) {
    if (text[at] == '\n') {
      // A row is pushed only at a newline, so text after the last newline yields no row.
      rows.push_back(row);
      startRow();
      ++at;
    } else if (text[at] == '\x1B') {
      const size_t end = text.find('m', at);
      std::vector<int> p;
      for (size_t i = at + 2; i <= end;) {
        const size_t stop = text.find_first_of(";m", i);
        // Parameters run from after "ESC[" to the 'm', split at ';'.
        p.push_back(std::stoi(text.substr(i, stop - i)));
        i = stop + 1;
      }
      // An SGR with fewer than 11 parameters, such as ESC[0m, leaves 07h. With
      // 0;38;2;170;0;0;48;2;0;0;0 the result is 04h, and a trailing ;5 makes it 84h.
      attribute = 0x07;
      // 0;38;2;R;G;B;48;2;R;G;B and 5 for blinking.
      if (p.size() >= 11) attribute = static_cast<uint8_t>(IndexOfRgb(p[3], p[4], p[5]) |
                                                           (IndexOfRgb(p[8], p[9], p[10]) << 4) |
                                                           (p.size() > 11 && p[11] == 5 ? 0x80 : 0));
      at = end + 1;
    } else {
      uint8_t ch = 0;
      pc::UnicodeToCp437(NextUtf8(text, at), ch);
      // Characters past column 80 are dropped.
      if (x < 80) row[x++] = {ch, attribute, true};
    }
  }
  return rows;
}

std::string CompareWithRows(const Image& picture, const std::vector<Row>& rows, const FontFile& font, bool ice,
                            bool nineDots) {
  const int cellWidth = nineDots ? 9 : 8;
  // 25 rows of 9-dot cells need a 720x400 picture.
  if (picture.width != 80 * cellWidth || picture.height != static_cast<int>(rows.size()) * 16)
    return "picture is " + std::to_string(picture.width) + "x" + std::to_string(picture.height) + ", expected " +
           std::to_string(80 * cellWidth) + "x" + std::to_string(rows.size() * 16);
  for (size_t y = 0; y < rows.size(); ++y) {
    for (int x = 0; x < 80; ++x) {
      const Cell c = rows[y][x];
      if (!c.known) continue;
      // Without iCE, bit 7 is left out of the background. Attribute 9Fh gives background 1, or 9
      // with iCE.
      const int fg = c.attribute & 15, bg = ice ? c.attribute >> 4 : (c.attribute >> 4) & 7;
      for (int line = 0; line < 16; ++line) {
        const uint8_t bits = font.glyphs[c.ch][line];
        for (int px = 0; px < cellWidth; ++px) {
          // The ninth pixel repeats bit 0 only for C0h-DFh; for every other character it is
          // background.
          const bool on = px < 8 ? (bits >> (7 - px)) & 1 : (c.ch >= 0xC0 && c.ch <= 0xDF && (bits & 1));
          const uint32_t want = kVga[on ? fg : bg];
          const size_t at = ((y * 16 + line) * picture.width + x * cellWidth + px) * 3;
          const uint32_t got = picture.rgb[at] << 16 | picture.rgb[at + 1] << 8 | picture.rgb[at + 2];
          if (got != want) {
            char where[160];
            std::snprintf(where, sizeof where, "row %zu column %d (char %02Xh, attribute %02Xh) line %d pixel %d: %06X, expected %06X",
                          y, x, c.ch, c.attribute, line, px, got, want);
            return where;
          }
        }
      }
    }
  }
  // Cells that are not known are never compared, so an empty result covers known cells only.
  return "";
}

}  // namespace shot_test
