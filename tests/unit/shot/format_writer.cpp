/*
 * Builds the bytes of each format the readers take, and the SAUCE record that may follow a file,
 * from a Drawing whose cells are interleaved character and attribute bytes. Pattern, Font and Dac
 * make inputs whose every byte is known. Each writer keeps the state a reader would track, such as
 * the current attribute or TundraDraw's current colours. It emits a change only when a cell
 * differs from that state, so cells are written strictly in order from the first. Numbers are
 * little-endian 16-bit words, except TundraDraw's big-endian 32-bit ones.
 */
#include "format_writer.h"

namespace format_test {
namespace {

// Low byte first and 16 bits only: 1025 gives 0x01 then 0x04.
void Word(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8 & 0xFF);
}

void BigNumber(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
}

uint8_t Ch(const Drawing& d, size_t cell) { return static_cast<uint8_t>(d.cells[cell * 2]); }
uint8_t At(const Drawing& d, size_t cell) { return static_cast<uint8_t>(d.cells[cell * 2 + 1]); }

// How many cells from `cell` on (within the drawing, at most 64) satisfy `same`.
template <typename Same>
size_t RunOf(const Drawing& d, size_t cell, Same same) {
  // n starts at 1 because a cell always matches itself. The cap of 64 is the most a code byte's
  // low six bits hold as count minus one: 0xC0 | 63 = 0xFF.
  const size_t cells = d.cells.size() / 2;
  size_t n = 1;
  while (cell + n < cells && n < 64 && same(cell, cell + n)) ++n;
  return n;
}

}  // namespace

Drawing Pattern(int columns, int rows) {
  Drawing d;
  d.columns = columns;
  d.rows = rows;
  for (int i = 0; i < columns * rows; ++i) {
    d.cells += static_cast<char>('A' + i % 26);
    // Attributes stay in 0x01..0x7E with bit 7 clear. Both the step of 7 (mod 126) and 'A' + i %
    // 26 change at every cell, so neighbouring cells never share a character or attribute, and the
    // pattern has no runs of its own.
    d.cells += static_cast<char>(0x01 + (i * 7) % 0x7E);
  }
  return d;
}

std::string Font(int height, int glyphs) {
  std::string f;
  for (int g = 0; g < glyphs; ++g)
    for (int line = 0; line < height; ++line) f += static_cast<char>((g + line) & 0xFF);
  return f;
}

std::string Dac() {
  std::string dac;
  for (int i = 0; i < 16; ++i) {
    dac += static_cast<char>(i * 4 + 1);
    dac += static_cast<char>(62 - i * 3);
    dac += static_cast<char>((i * 11) % 64);
  }
  return dac;
}

std::string WriteBin(const Drawing& d) { return d.cells; }

std::string WriteXBin(const Drawing& d, bool compress) {
  std::string out("XBIN\x1A", 5);
  Word(out, static_cast<unsigned>(d.columns));
  Word(out, static_cast<unsigned>(d.rows));
  // Font height 16 is written when no font follows. The flags are palette 1, font 2, compression
  // 4, iCE 8 and 512 glyphs 16; the last is set only when the font is exactly 512 glyphs of
  // fontHeight bytes.
  out += static_cast<char>(d.font.empty() ? 16 : d.fontHeight);
  const bool wide = !d.font.empty() && d.font.size() == 512u * d.fontHeight;
  out += static_cast<char>((d.dac.empty() ? 0 : 1) | (d.font.empty() ? 0 : 2) | (compress ? 4 : 0) |
                           (d.ice ? 8 : 0) | (wide ? 16 : 0));
  out += d.dac + d.font;
  if (!compress) return out + d.cells;
  const size_t cells = d.cells.size() / 2;
  for (size_t cell = 0; cell < cells;) {
    // Prefer the run that covers most: both equal, the character equal, the attribute equal.
    const size_t both = RunOf(d, cell, [&](size_t a, size_t b) { return Ch(d, a) == Ch(d, b) && At(d, a) == At(d, b); });
    const size_t chars = RunOf(d, cell, [&](size_t a, size_t b) { return Ch(d, a) == Ch(d, b); });
    const size_t attrs = RunOf(d, cell, [&](size_t a, size_t b) { return At(d, a) == At(d, b); });
    // A both-equal run can never outlast the character or attribute run from the same cell, so it
    // wins only when all three are equal. The code's top two bits give the kind and the low six
    // the count minus one: 80 equal cells become 0xFF for 64 cells, then 0xCF for the last 16.
    if (both >= 2 && both >= chars && both >= attrs) {
      out += static_cast<char>(0xC0 | (both - 1));
      out += static_cast<char>(Ch(d, cell));
      out += static_cast<char>(At(d, cell));
      cell += both;
    } else if (chars >= 2 && chars >= attrs) {
      out += static_cast<char>(0x40 | (chars - 1));
      out += static_cast<char>(Ch(d, cell));
      for (size_t i = 0; i < chars; ++i) out += static_cast<char>(At(d, cell + i));
      cell += chars;
    } else if (attrs >= 2) {
      out += static_cast<char>(0x80 | (attrs - 1));
      out += static_cast<char>(At(d, cell));
      for (size_t i = 0; i < attrs; ++i) out += static_cast<char>(Ch(d, cell + i));
      cell += attrs;
    } else {
      out += static_cast<char>(0x00);
      out += d.cells.substr(cell * 2, 2);
      ++cell;
    }
  }
  return out;
}

std::string WriteArtworx(const Drawing& d) {
  // Drawing colour i goes to EGA slot kPick[i], so colour 6 goes to 20 and colours 8 to 15 go to
  // 56 to 63. The other 48 slots stay 0x3F, the top 6-bit value.
  static constexpr int kPick[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  std::string palette(192, '\x3F');
  for (int i = 0; i < 16; ++i) palette.replace(kPick[i] * 3u, 3, d.dac.substr(i * 3u, 3));
  return std::string(1, '\x01') + palette + d.font + d.cells;
}

std::string WriteIceDraw(const Drawing& d) {
  std::string out("\x04" "1.4", 4);
  Word(out, 0);
  Word(out, 0);
  // The start column and row are 0, so the header gives the last column and row: a 60 by 5 drawing
  // writes 59 and 4.
  Word(out, static_cast<unsigned>(d.columns - 1));
  Word(out, static_cast<unsigned>(d.rows - 1));
  const size_t cells = d.cells.size() / 2;
  for (size_t cell = 0; cell < cells;) {
    size_t n = 1;
    while (cell + n < cells && d.cells.compare(cell * 2, 2, d.cells, (cell + n) * 2, 2) == 0) ++n;
    // Three or more equal cells, even across row ends, become 01 00, a 16-bit count and the cell.
    // Three cells cost six bytes either way.
    if (n >= 3) {
      out += std::string("\x01\x00", 2);
      Word(out, static_cast<unsigned>(n));
      out += d.cells.substr(cell * 2, 2);
      cell += n;
    } else {
      out += d.cells.substr(cell * 2, 2);
      ++cell;
    }
  }
  return out + d.font + d.dac;
}

std::string WriteTundra(const Drawing& d) {
  std::string out("\x18TUNDRA24", 9);
  // These are the colours last written. A skipped blank cell leaves them unchanged, so the next
  // cell is compared with the last one actually written.
  uint32_t fg = 0xAAAAAA, bg = 0;
  for (size_t cell = 0; cell < d.cells.size() / 2; ++cell) {
    const uint32_t f = d.colours[cell * 2], b = d.colours[cell * 2 + 1];
    // A blank cell in the default colours is skipped with a move.
    if (Ch(d, cell) == ' ' && f == 0xAAAAAA && b == 0) continue;
    // Every written cell gets its own position code, row then column, each as four big-endian
    // bytes. Code 6 sets both colours, 2 the foreground and 4 the background.
    out += '\x01';
    BigNumber(out, static_cast<uint32_t>(cell / d.columns));
    BigNumber(out, static_cast<uint32_t>(cell % d.columns));
    if (f != fg && b != bg) {
      out += '\x06';
      out += static_cast<char>(Ch(d, cell));
      BigNumber(out, f);
      BigNumber(out, b);
    } else if (f != fg) {
      out += '\x02';
      out += static_cast<char>(Ch(d, cell));
      BigNumber(out, f);
    } else if (b != bg) {
      out += '\x04';
      out += static_cast<char>(Ch(d, cell));
      BigNumber(out, b);
    } else {
      out += static_cast<char>(Ch(d, cell));
    }
    fg = f;
    bg = b;
  }
  return out;
}

std::string WritePcBoard(const Drawing& d) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "@CLS@";
  // 0x07 is taken as the attribute after @CLS@, so light grey cells need no @X code.
  int attribute = 0x07;
  for (int row = 0; row < d.rows; ++row) {
    for (int x = 0; x < d.columns; ++x) {
      const size_t cell = static_cast<size_t>(row) * d.columns + x;
      if (At(d, cell) != attribute) {
        attribute = At(d, cell);
        out += "@X";
        out += kHex[attribute >> 4];
        out += kHex[attribute & 15];
      }
      out += static_cast<char>(Ch(d, cell));
    }
    // Narrow drawings get CR LF after every row. 80-column rows get none and rely on the reader
    // wrapping at column 80.
    if (d.columns < 80) out += "\r\n";
  }
  return out;
}

std::string WriteAvatar(const Drawing& d) {
  std::string out = "\x0C";
  // 0x03 is taken as the attribute after Ctrl-L, so cyan cells need no change code.
  int attribute = 0x03;
  const size_t cells = d.cells.size() / 2;
  for (size_t cell = 0; cell < cells;) {
    if (At(d, cell) != attribute) {
      attribute = At(d, cell);
      out += "\x16\x01";
      out += static_cast<char>(attribute & 0x7F);
      if (attribute & 0x80) out += "\x16\x02";
    }
    size_t n = 1;
    while (cell + n < cells && n < 255 && d.cells.compare(cell * 2, 2, d.cells, (cell + n) * 2, 2) == 0) ++n;
    if (n >= 3) {
      out += '\x19';
      out += static_cast<char>(Ch(d, cell));
      out += static_cast<char>(n);
    } else {
      n = 1;
      out += static_cast<char>(Ch(d, cell));
    }
    cell += n;
    if (d.columns < 80 && cell % d.columns == 0) out += "\r\n";
  }
  return out;
}

std::string SauceTail(uint8_t dataType, uint8_t fileType, uint16_t width, uint16_t height, uint8_t flags,
                      int comments) {
  // The layout is Ctrl-Z, then COMNT and 64-byte comment lines, then a 128-byte record. The record
  // holds the id, blank title, author and group, a date, a zero file size, the two types, width,
  // height, two zero words, the comment count, the flags and a NUL-padded font name.
  std::string out = "\x1A";
  if (comments > 0) {
    out += "COMNT";
    for (int i = 0; i < comments; ++i) out += std::string(64, static_cast<char>('a' + i));
  }
  std::string record = "SAUCE00";
  record += std::string(35 + 20 + 20, ' ') + "19950401";
  record += std::string(4, '\0');
  record += static_cast<char>(dataType);
  record += static_cast<char>(fileType);
  Word(record, width);
  Word(record, height);
  Word(record, 0);
  Word(record, 0);
  record += static_cast<char>(comments);
  record += static_cast<char>(flags);
  record += std::string("IBM VGA") + std::string(15, '\0');
  return out + record;
}

}  // namespace format_test
