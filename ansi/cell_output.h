// Cells at the hardware cursor, cursor moves and scrolling inside the console's window: the ANSI
// device's use of the screen writer it shares with the console (kit/screen_writer.h). Positions
// are 0-based screen coordinates. Nothing here keeps a cursor of its own; every call asks the BIOS
// afresh, so the console's moves between two device characters always count.
#pragma once

#include <cstdint>

#include "kit/console.h"
#include "kit/screen_writer.h"
#include "pc/machine.h"
#include "pc/video_bios.h"

namespace ansi {

// INT 10h AH=03h, page 0.
inline void GetCursor(kit::Console& con, uint16_t& column, uint16_t& row) {
  uint8_t x = 0, y = 0;
  pc::BiosGetCursor(*con.pc, x, y);
  column = x;
  row = y;
}

// Every store of the device waits for the visible part of the frame while the snow flag is on.
inline constexpr kit::SnowSync kSync = kit::SnowSync::VisibleFrame;

// The place clamped into the window, INT 10h AH=02h.
inline void SetCursorInWindow(pc::Machine& m, uint8_t x, uint8_t y, const kit::Window& w) {
  kit::ClampToWindow(w, x, y);
  pc::BiosSetCursor(m, x, y);
}

// Only the low byte of each argument counts, as an unsigned number, so 255 lands on the right
// edge rather than wrapping to the left one.
inline void SetCursor(kit::Console& con, uint16_t column, uint16_t row) {
  SetCursorInWindow(*con.pc, static_cast<uint8_t>(column), static_cast<uint8_t>(row), kit::WindowOf(con));
}

// Stores ch in the current attribute at the page-0 cursor of the BIOS data area. The cursor
// stays.
[[gnu::always_inline]] inline void PutCell(kit::Console& con, uint8_t ch) {
  pc::Machine& m = *con.pc;
  const unsigned x = m.low[pc::kBdaCursorPos];
  const unsigned y = m.low[pc::kBdaCursorPos + 1];
  kit::StoreCell(con, kit::CellAddress(m, x, y), ch, con.attribute, kSync);
}

inline void ScrollWindowUp(kit::Console& con) { kit::ScrollWindowUp(con, kSync); }

// The glyph at the cursor, then on: the wrap is immediate, so after the last column the cursor
// already stands at the start of the next row, and a glyph in the bottom-right cell scrolls.
// Runs once per character shown: everything it needs from the console is read before the cell
// store, which could otherwise alias it.
[[gnu::always_inline]] inline void PutGlyph(kit::Console& con, uint8_t ch) {
  pc::Machine& m = *con.pc;
  const kit::Window w = kit::WindowOf(con);
  uint8_t x = 0, y = 0;
  pc::BiosGetCursor(m, x, y);
  PutCell(con, ch);  // the same page-0 cursor, from the BIOS data
  kit::Advance(con, w, x, y, kSync);
  SetCursorInWindow(m, x, y, w);
}

// Right by n columns, no further than the window's right edge (CUF's move).
[[gnu::always_inline]] inline void MoveForward(kit::Console& con, int n) {
  uint16_t x = 0, y = 0;
  GetCursor(con, x, y);
  int to = x + n;
  if (to < con.windowLeft) to = con.windowLeft;
  if (to > con.windowRight) to = con.windowRight;
  SetCursor(con, static_cast<uint16_t>(to), y);
}

void CarriageReturn(kit::Console& con);
// Down one row; on the bottom row the window scrolls and the cursor stays.
void LineFeed(kit::Console& con);
// Left one column, or to the right edge of the row above; nothing is erased.
void BackSpace(kit::Console& con);

// ConsoleSnow, decided anew by the screen writer's probe whatever the console chose at start-up.
inline void DecideSnow(kit::Console& con) { con.snow = kit::DisplaySnows(*con.pc); }

}  // namespace ansi
