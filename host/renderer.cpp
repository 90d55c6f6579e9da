/*
 * Turns the PC's 80x25 text cells into terminal output. Each attribute passes through LookOf,
 * which can also read it the monochrome way, and then becomes SGR numbers at the terminal's depth:
 * the VGA colour itself at 24 bits, the nearest xterm cube or grey entry at 256, and the eight
 * ANSI colours plus bright at 16. RenderScreen compares the cells with ShownScreen, its record of
 * what the terminal holds, and sends only the changed cells, SGRs and cursor state. The line
 * renderers write rows for a scrolling terminal instead, trimming trailing blanks.
 */
#include "host/renderer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "pc/cp437.h"
#include "pc/palette.h"

namespace host {
namespace {

// The six channel levels of xterm's 6x6x6 cube; each base-6 digit of an entry indexes one.
constexpr int kCubeLevel[6] = {0, 95, 135, 175, 215, 255};

// Entries from 232 are the grey ramp, 8 plus 10 a step, so 232 gives 080808h and 255 gives
// EEEEEEh. Below that, n-16 is read as three base-6 digits: 196 gives 180, that is 5,0,0, which is
// FF0000h.
constexpr uint32_t Xterm256(int n) {
  if (n >= 232) {
    const uint32_t v = static_cast<uint32_t>(8 + 10 * (n - 232));
    return v << 16 | v << 8 | v;
  }
  n -= 16;
  return static_cast<uint32_t>(kCubeLevel[n / 36] << 16 | kCubeLevel[n / 6 % 6] << 8 | kCubeLevel[n % 6]);
}

constexpr long Distance(uint32_t a, uint32_t b) {
  const long dr = static_cast<long>(a >> 16) - static_cast<long>(b >> 16);
  const long dg = static_cast<long>(a >> 8 & 0xFF) - static_cast<long>(b >> 8 & 0xFF);
  const long db = static_cast<long>(a & 0xFF) - static_cast<long>(b & 0xFF);
  return dr * dr + dg * dg + db * db;
}

// Entries 0-15 of a 256-colour terminal are the user's theme, so only the fixed cube and grey
// ramp are candidates.
constexpr std::array<uint8_t, 16> MakeNearest256() {
  std::array<uint8_t, 16> nearest{};
  for (int c = 0; c < 16; ++c) {
    // Starts at cube black and replaces only on a strictly smaller distance, so ties go to the
    // lower entry.
    int best = 16;
    for (int n = 17; n < 256; ++n)
      if (Distance(pc::kVgaPalette[c], Xterm256(n)) < Distance(pc::kVgaPalette[c], Xterm256(best))) best = n;
    nearest[c] = static_cast<uint8_t>(best);
  }
  return nearest;
}
constexpr std::array<uint8_t, 16> kNearest256 = MakeNearest256();

// How a cell looks: colours as palette indexes, and the extra renditions.
struct Look {
  uint8_t fg, bg;
  bool underline, blink;
};

// Colour attributes: bits 0-3 foreground, 4-6 background, 7 blink. The monochrome adapter reads
// the same bits as normal, bright (bit 3), underline (foreground 1), inverse (70h) and invisible.
Look LookOf(uint8_t a, bool mono) {
  // In colour, bit 3 stays in the foreground as brightness. The background keeps only three bits,
  // and bit 7 is blink rather than a bright background.
  Look look{static_cast<uint8_t>(a & 0x0F), static_cast<uint8_t>(a >> 4 & 7), false, (a & 0x80) != 0};
  if (!mono) return look;
  const int fore = a & 7;
  const int back = a >> 4 & 7;
  // In mono, 70h (with any bright or blink bits) is inverse, black on grey, and 00h is black on
  // black. Every other pair is grey on black, or white with bit 3, and is underlined when the
  // foreground is 1: 01h is underlined grey, 09h underlined white.
  if (back == 7 && fore == 0) {
    look.fg = 0;
    look.bg = 7;
  } else if (back == 0 && fore == 0) {
    look.fg = 0;
    look.bg = 0;
  } else {
    look.fg = (a & 0x08) ? 15 : 7;
    look.bg = 0;
    look.underline = fore == 1;
  }
  return look;
}

void AppendNumber(int n, std::string& out) {
  char digits[12];
  int len = 0;
  // A do-while so that 0 still writes one digit; the digits are gathered lowest first and copied
  // out reversed.
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out += digits[--len];
}

// SGR 38;2 / 48;2 - a colour as its red, green and blue.
void AppendTrueColour(uint32_t rgb, bool background, std::string& out) {
  out += background ? "48;2;" : "38;2;";
  AppendNumber(static_cast<int>(rgb >> 16 & 0xFF), out);
  out += ';';
  AppendNumber(static_cast<int>(rgb >> 8 & 0xFF), out);
  out += ';';
  AppendNumber(static_cast<int>(rgb & 0xFF), out);
}

void AppendColour(int index, bool background, ColourDepth depth, std::string& out) {
  switch (depth) {
    case ColourDepth::k24Bit:
      AppendTrueColour(pc::kVgaPalette[index], background, out);
      return;
    case ColourDepth::k256:
      out += background ? "48;5;" : "38;5;";
      AppendNumber(kNearest256[index], out);
      return;
    case ColourDepth::k16:
      // At 16 colours the background keeps only the low three bits (40-47), while the foreground
      // keeps brightness through 90-97.
      AppendNumber(background ? 40 + pc::kAnsiColourOrder[index & 7] : AnsiForeground(index), out);
      return;
  }
}

int NearestVga(uint32_t rgb) {
  int best = 0;
  for (int i = 1; i < 16; ++i)
    if (Distance(rgb, pc::kVgaPalette[i]) < Distance(rgb, pc::kVgaPalette[best])) best = i;
  return best;
}

int NearestXterm(uint32_t rgb) {
  int best = 16;
  for (int n = 17; n < 256; ++n)
    if (Distance(rgb, Xterm256(n)) < Distance(rgb, Xterm256(best))) best = n;
  return best;
}

void AppendRgb(uint32_t rgb, bool background, ColourDepth depth, std::string& out) {
  switch (depth) {
    case ColourDepth::k24Bit:
      AppendTrueColour(rgb, background, out);
      return;
    case ColourDepth::k256:
      out += background ? "48;5;" : "38;5;";
      AppendNumber(NearestXterm(rgb), out);
      return;
    case ColourDepth::k16: {
      const int index = NearestVga(rgb);
      // Unlike AppendColour, an RGB background may land on a bright colour, which is sent in the
      // 100-107 range.
      AppendNumber(background ? (index & 8 ? 100 : 40) + pc::kAnsiColourOrder[index & 7] : AnsiForeground(index), out);
      return;
    }
  }
}

// CUP - cursor position, 1-based.
void AppendMove(int row0, int column0, std::string& out) {
  out += "\x1b[";
  AppendNumber(row0 + 1, out);
  out += ';';
  AppendNumber(column0 + 1, out);
  out += 'H';
}

bool BlankCell(uint8_t ch, uint8_t attribute, bool mono) {
  // The glyph must show no ink, and the look must have a black background and no underline; the
  // foreground is irrelevant since nothing is drawn with it.
  if (ch != 0x00 && ch != 0x20 && ch != 0xFF) return false;
  const Look look = LookOf(attribute, mono);
  return look.bg == 0 && !look.underline;
}

}  // namespace

ColourDepth ColourDepthFor(const char* term, const char* colorterm, const char* tmux) {
  const std::string_view t = term ? term : "";
  const std::string_view ct = colorterm ? colorterm : "";
  // COLORTERM is asked first, then tmux, then "256" anywhere in TERM, as in screen-256color.
  if (ct == "truecolor" || ct == "24bit") return ColourDepth::k24Bit;
  // tmux takes 24-bit colour from every program and gives the outer terminal what it can show.
  // Its own terminal types say so too where TMUX did not come along (ssh, env -i).
  if ((tmux && *tmux) || t.starts_with("tmux")) return ColourDepth::k24Bit;
  if (t.find("256") != std::string_view::npos) return ColourDepth::k256;
  return ColourDepth::k16;
}

bool DumbTerminal(const char* term) { return term == nullptr || *term == '\0' || std::string_view(term) == "dumb"; }

int AnsiForeground(int index) {
  return (index & 8 ? 90 : 30) + pc::kAnsiColourOrder[index & 7];
}

CursorLook LookOfCursor(uint8_t start, uint8_t end) {
  // Only the low five bits count as scan lines. Start 6, end 7 spans 2 lines, so it is an
  // underline; start 0, end 13 spans 14, so it is a block.
  if ((start & 0x20) || (start & 0x1F) > (end & 0x1F)) return kCursorHidden;
  return (end & 0x1F) - (start & 0x1F) + 1 > 2 ? kCursorBlock : kCursorUnderline;
}

void AppendAttributeSgr(uint8_t attribute, bool mono, ColourDepth depth, std::string& out) {
  const Look look = LookOf(attribute, mono);
  out += "\x1b[0;";
  AppendColour(look.fg, false, depth, out);
  out += ';';
  AppendColour(look.bg, true, depth, out);
  if (look.underline) out += ";4";
  if (look.blink) out += ";5";
  out += 'm';
}

void AppendRgbSgr(uint32_t foreground, uint32_t background, bool blink, ColourDepth depth, std::string& out) {
  out += "\x1b[0;";
  AppendRgb(foreground, false, depth, out);
  out += ';';
  AppendRgb(background, true, depth, out);
  if (blink) out += ";5";
  out += 'm';
}

void RenderScreen(const uint8_t* cells, bool mono, const CursorView& cursor, ColourDepth depth,
                  ShownScreen& shown, std::string& out) {
  // Every cell is redrawn when nothing is known, or when the mono reading changed and looks differ
  // even where the bytes do not.
  const bool full = !shown.valid || shown.mono != mono;
  if (full) {
    // ED - erase display: whatever stood there before (and beyond 80x25) goes.
    out += "\x1b[0m\x1b[2J";
    // Clearing both forces the first drawn cell to send its SGR, and the cursor to be placed
    // again.
    shown.sgr = 0;
    shown.cursorAt = 0;
  }
  bool drew = false;
  int at = -1;  // cell the terminal writes to next, -1 unknown
  for (int row = 0; row < pc::kScreenRows; ++row) {
    for (int column = 0; column < pc::kScreenColumns; ++column) {
      const int cell = row * pc::kScreenColumns + column;
      const uint8_t ch = cells[cell * 2];
      const uint8_t attribute = cells[cell * 2 + 1];
      uint8_t* was = &shown.cells[cell * 2];
      if (!full && was[0] == ch && was[1] == attribute) continue;
      // Changed neighbours go out as one run: a move is written only when the last write did not
      // leave the terminal at this cell.
      if (at != cell) AppendMove(row, column, out);
      // The record holds attribute plus 100h, so that 0 means unknown while attribute 00h can
      // still be recorded.
      if (shown.sgr != attribute + 0x100) {
        AppendAttributeSgr(attribute, mono, depth, out);
        shown.sgr = static_cast<uint16_t>(attribute + 0x100);
      }
      pc::AppendGlyph(ch, out);
      was[0] = ch;
      was[1] = attribute;
      drew = true;
      // With auto-wrap off the last column keeps the cursor where it is.
      at = column + 1 < pc::kScreenColumns ? cell + 1 : -1;
    }
  }
  // Writing moved the terminal's cursor, so its recorded place is dropped and the cursor is placed
  // again below.
  if (drew) shown.cursorAt = 0;

  CursorLook look = LookOfCursor(cursor.start, cursor.end);
  if (cursor.column >= pc::kScreenColumns || cursor.row >= pc::kScreenRows) look = kCursorHidden;
  if (look == kCursorHidden) {
    if (shown.cursorLook != kCursorHidden) out += "\x1b[?25l";  // DECTCEM - hide cursor
  } else {
    // Plus one keeps 0 for unknown: row 0, column 0 is 1, and row 24, column 79 is 2000.
    const uint16_t pos = static_cast<uint16_t>(cursor.row * pc::kScreenColumns + cursor.column + 1);
    if (shown.cursorAt != pos) {
      AppendMove(cursor.row, cursor.column, out);
      shown.cursorAt = pos;
    }
    if (shown.cursorLook != look) {
      // DECSCUSR - steady block (2) or steady underline (4)
      out += look == kCursorBlock ? "\x1b[2 q" : "\x1b[4 q";
      // Show is sent only after a hidden or unknown look; switching between block and underline
      // needs none.
      if (shown.cursorLook != kCursorBlock && shown.cursorLook != kCursorUnderline)
        out += "\x1b[?25h";  // DECTCEM - show cursor
    }
  }
  shown.cursorLook = look;
  shown.valid = true;
  shown.mono = mono;
}

int RowWidth(const uint8_t* row, bool mono, bool colour) {
  int width = pc::kScreenColumns;
  while (width > 0) {
    const uint8_t ch = row[(width - 1) * 2], attribute = row[(width - 1) * 2 + 1];
    const bool blank = colour ? BlankCell(ch, attribute, mono) : (ch == 0x00 || ch == 0x20 || ch == 0xFF);
    if (!blank) break;
    --width;
  }
  return width;
}

void AppendRowAsLine(const uint8_t* row, bool mono, bool colour, ColourDepth depth,
                     std::string_view lineEnd, std::string& out, int maxColumns) {
  const int width = std::min(RowWidth(row, mono, colour), std::max(maxColumns, 0));
  // Stays -1 until an SGR is sent, so a row printed without colour, or with no cells, gets no
  // reset.
  int sgr = -1;
  for (int column = 0; column < width; ++column) {
    const uint8_t attribute = row[column * 2 + 1];
    if (colour && attribute != sgr) {
      AppendAttributeSgr(attribute, mono, depth, out);
      sgr = attribute;
    }
    pc::AppendGlyph(row[column * 2], out);
  }
  if (sgr >= 0) out += "\x1b[0m";
  out += lineEnd;
}

void RenderRowsAsLines(const uint8_t* cells, bool mono, int lastRow, int columns, ColourDepth depth,
                       std::string& out) {
  if (lastRow > pc::kScreenRows) lastRow = pc::kScreenRows;
  constexpr int kRowBytes = pc::kScreenColumns * 2;
  while (lastRow > 0 && RowWidth(cells + (lastRow - 1) * kRowBytes, mono, true) == 0) --lastRow;
  for (int row = 0; row < lastRow; ++row)
    AppendRowAsLine(cells + row * kRowBytes, mono, true, depth, "\r\n", out, columns);
}

}  // namespace host
