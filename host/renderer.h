// The PC's text screen as terminal output: CP437 glyphs in UTF-8, the VGA palette, blink and
// the hardware cursor. Pure: screen bytes and the terminal's last known picture in, bytes out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/machine.h"

namespace host {

enum class ColourDepth : uint8_t { k16, k256, k24Bit };

// What the terminal says about itself: 24-bit when COLORTERM says truecolor or 24bit, and
// inside tmux; 256 when TERM names 256 colours (xterm-256color among them: many terminals of that
// name take no 24-bit colour); else 16. Null means unset.
ColourDepth ColourDepthFor(const char* term, const char* colorterm, const char* tmux);

// A terminal that cannot place the cursor, nor take any other sequence: TERM dumb, empty or unset.
bool DumbTerminal(const char* term);

// The nearest of the 16 ANSI colours: its SGR foreground number (30-37, 90-97).
int AnsiForeground(int index);

// The SGR (from a reset) for colours given as 0xRRGGBB: exactly at 24-bit depth, else the
// nearest the terminal has (the 256-colour cube and grey ramp, or the 16 ANSI colours taken as
// the VGA's). For drawings that carry their own palette or 24-bit colours.
void AppendRgbSgr(uint32_t foreground, uint32_t background, bool blink, ColourDepth depth, std::string& out);

// The BIOS cursor as the display would show it (0-based position, shape start and end lines).
struct CursorView {
  uint8_t column, row;
  uint8_t start, end;
};
enum CursorLook : uint8_t { kCursorUnknown = 0, kCursorHidden = 1, kCursorBlock = 2, kCursorUnderline = 4 };
// Hidden when the start line lies below the end line or bit 5 of the start is set; a block
// when it covers more than two scan lines, else an underline.
CursorLook LookOfCursor(uint8_t start, uint8_t end);

// The terminal's picture as last sent; value-initialised it is unknown, so the first frame
// clears the terminal and draws every cell.
struct ShownScreen {
  bool valid;
  bool mono;
  std::array<uint8_t, pc::kScreenBytes> cells;
  uint16_t sgr;         // attribute + 100h of the SGR in force; 0 unknown
  uint8_t cursorLook;   // CursorLook; 0 unknown
  uint16_t cursorAt;    // row * 80 + column + 1 where the terminal's cursor stands; 0 unknown
};

// Appends what brings the terminal from `shown` to the screen `cells` (80x25 cells of character
// and attribute; mono: mode 7 attributes) and updates `shown`. Only changed cells are sent, in
// runs placed by absolute moves, with an SGR only where the attribute changes.
void RenderScreen(const uint8_t* cells, bool mono, const CursorView& cursor, ColourDepth depth,
                  ShownScreen& shown, std::string& out);

// The SGR (from a reset) that shows a cell of this attribute.
void AppendAttributeSgr(uint8_t attribute, bool mono, ColourDepth depth, std::string& out);

// Cells of a screen row before its trailing blanks: blank glyphs (00h, 20h, FFh) that, in colour,
// also show no background (or underline, in mono).
int RowWidth(const uint8_t* row, bool mono, bool colour);

// One screen row as a line for a normal (scrolling) terminal: its glyphs up to RowWidth, at most
// maxColumns of them, in colour unless colour is false (then no SGR at all), an SGR reset after
// coloured cells, then lineEnd.
void AppendRowAsLine(const uint8_t* row, bool mono, bool colour, ColourDepth depth,
                     std::string_view lineEnd, std::string& out, int maxColumns = pc::kScreenColumns);

// Rows 1..lastRow of the screen as lines for a normal (scrolling) terminal `columns` wide:
// glyphs in colour, each row cut to that width (wrapped, one row would take two lines), trailing
// blank black cells left out, each line ending in an SGR reset and CR LF. Blank rows at the end
// are left out too, so a blank screen gives nothing.
void RenderRowsAsLines(const uint8_t* cells, bool mono, int lastRow, int columns, ColourDepth depth,
                       std::string& out);

}  // namespace host
