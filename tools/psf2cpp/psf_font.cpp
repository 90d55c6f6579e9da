/*
 * Reads a PC screen font in PSF1 or PSF2 form, gzip-packed or plain, into a Font of glyph bitmaps
 * plus the code points each glyph stands for. LoadFontFile reads the whole file through zlib.
 * ParseFont then resets the Font and picks a parser by the magic at the start. Each parser sets
 * the width, height, count and bytesPerRow, copies the bitmaps, then reads the optional character
 * table. Failures return false with a short reason in error, and the Font may then hold partly
 * filled fields.
 */
#include "psf_font.h"

#include <zlib.h>

namespace psf {
namespace {

// Little-endian reads; the caller must make sure the bytes exist.
uint32_t Le16(std::string_view b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}
uint32_t Le32(std::string_view b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

bool Fail(std::string& error, const char* why) {
  error = why;
  return false;
}

// Version 1: a 4-byte header, 256 or 512 glyphs eight pixels wide, then optionally a table of
// 16-bit code points per glyph, FFFFh ending each glyph and FFFEh starting its sequences.
bool ParseV1(std::string_view b, Font& f, std::string& error) {
  // ParseFont has checked for four bytes, so b[2] and b[3] exist.
  const uint8_t mode = static_cast<uint8_t>(b[2]);
  f.width = 8;
  f.bytesPerRow = 1;
  f.height = static_cast<uint8_t>(b[3]);
  // Mode bit 0 doubles the glyph count; bits 1 and 2 (mask 06h) announce the character table.
  f.count = (mode & 0x01) ? 512 : 256;
  if (f.height == 0) return Fail(error, "PSF1 font with glyphs of height 0");
  // With 256 glyphs of height 16, 4096 bitmap bytes follow the 4-byte header.
  const size_t glyphBytes = static_cast<size_t>(f.count) * f.height;
  if (b.size() < 4 + glyphBytes) return Fail(error, "PSF1 font cut short in its glyphs");
  f.bitmaps.assign(b.begin() + 4, b.begin() + 4 + glyphBytes);
  f.unicode.assign(f.count, {});
  if (!(mode & 0x06)) return true;
  size_t at = 4 + glyphBytes;
  for (int g = 0; g < f.count; ++g) {
    bool inSequence = false;
    for (;;) {
      if (at + 2 > b.size()) return Fail(error, "PSF1 font cut short in its character table");
      const uint32_t u = Le16(b, at);
      at += 2;
      if (u == 0xFFFF) break;
      // Code points after FFFEh belong to sequences and are skipped, so each glyph keeps only
      // single code points.
      if (u == 0xFFFE) inSequence = true;
      else if (!inSequence) f.unicode[g].push_back(u);
    }
  }
  return true;
}

// One UTF-8 character at b[at]; false when the bytes are not one.
bool NextUtf8(std::string_view b, size_t& at, char32_t& u) {
  const uint8_t c = static_cast<uint8_t>(b[at]);
  // extra counts the continuation bytes. The mask 3Fh >> extra keeps 1Fh, 0Fh or 07h of a two-,
  // three- or four-byte lead.
  int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  // The last continuation byte must lie inside b.
  if (extra < 0 || at + extra >= b.size()) return false;
  u = extra == 0 ? c : c & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    const uint8_t next = static_cast<uint8_t>(b[at + i]);
    if ((next & 0xC0) != 0x80) return false;
    u = u << 6 | (next & 0x3F);
  }
  at += extra + 1;
  return true;
}

// Version 2: a header of at least 32 bytes giving size and count, glyphs of any width, then
// optionally a UTF-8 table per glyph, FFh ending each glyph and FEh starting its sequences.
bool ParseV2(std::string_view b, Font& f, std::string& error) {
  if (b.size() < 32) return Fail(error, "PSF2 font cut short in its header");
  // Header fields at offsets 8 to 28, each a little-endian 32-bit value.
  const uint32_t headerSize = Le32(b, 8), flags = Le32(b, 12), count = Le32(b, 16), charSize = Le32(b, 20);
  const uint32_t height = Le32(b, 24), width = Le32(b, 28);
  // These limits cap a glyph at 8*64 = 512 bytes and the bitmaps at 32 MiB, so the sizes below
  // cannot overflow.
  if (width == 0 || height == 0 || width > 64 || height > 64 || count == 0 || count > 65536)
    return Fail(error, "PSF2 font with an unlikely glyph size or count");
  f.width = static_cast<int>(width);
  f.height = static_cast<int>(height);
  f.count = static_cast<int>(count);
  // A 9-pixel row takes (9+7)/8 = 2 bytes, so a 9x16 glyph is 32 bytes.
  f.bytesPerRow = (f.width + 7) / 8;
  if (charSize != static_cast<uint32_t>(f.bytesPerRow * f.height))
    return Fail(error, "PSF2 font whose glyph size does not match its width and height");
  const size_t glyphBytes = static_cast<size_t>(count) * charSize;
  // headerSize is checked against the size first, so the subtraction cannot wrap.
  if (headerSize < 32 || headerSize > b.size() || b.size() - headerSize < glyphBytes)
    return Fail(error, "PSF2 font cut short in its glyphs");
  f.bitmaps.assign(b.begin() + headerSize, b.begin() + headerSize + glyphBytes);
  f.unicode.assign(f.count, {});
  // Flag bit 0 announces the character table.
  if (!(flags & 0x01)) return true;
  size_t at = headerSize + glyphBytes;
  for (int g = 0; g < f.count; ++g) {
    bool inSequence = false;
    for (;;) {
      if (at >= b.size()) return Fail(error, "PSF2 font cut short in its character table");
      const uint8_t c = static_cast<uint8_t>(b[at]);
      if (c == 0xFF) {
        ++at;
        break;
      }
      // FEh and FFh never start a UTF-8 character, so they can mark the table's structure.
      if (c == 0xFE) {
        inSequence = true;
        ++at;
        continue;
      }
      char32_t u;
      if (!NextUtf8(b, at, u)) return Fail(error, "PSF2 font with a broken character table");
      if (!inSequence) f.unicode[g].push_back(u);
    }
  }
  return true;
}

}  // namespace

bool ParseFont(std::string_view bytes, Font& font, std::string& error) {
  // Starts from an empty Font, so nothing from an earlier parse survives.
  font = Font{};
  if (bytes.size() >= 4 && bytes[0] == '\x36' && bytes[1] == '\x04') return ParseV1(bytes, font, error);
  if (bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("\x72\xB5\x4A\x86", 4)) return ParseV2(bytes, font, error);
  return Fail(error, "not a PSF font (no PSF1 or PSF2 magic)");
}

bool LoadFontFile(const std::string& path, Font& font, std::string& error) {
  // gzread passes plain files through unchanged, so one path reads both forms.
  gzFile in = gzopen(path.c_str(), "rb");
  if (!in) return Fail(error, "cannot open the font file");
  std::string bytes;
  char buffer[16384];
  int got;
  while ((got = gzread(in, buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<size_t>(got));
    // Reading stops once more than 16 MiB (16 << 20 bytes) has been unpacked.
    if (bytes.size() > (16u << 20)) {
      gzclose(in);
      return Fail(error, "font file larger than any console font");
    }
  }
  // gzread returns -1 on a read or unpack error and 0 at the end, and either one ends the loop.
  const bool broken = got < 0;
  gzclose(in);
  if (broken) return Fail(error, "the font file cannot be read or unpacked");
  return ParseFont(bytes, font, error);
}

}  // namespace psf
