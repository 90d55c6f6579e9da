// The screen layer under both text streams, the console's ConsoleOutput and the ANSI device: a
// cell's place in video memory, the store (synchronised with the display while the snow flag is
// on), the window clamp, the step to the next cell with its wrap, line feed and scroll, and the
// probe that decides whether the display snows. The streams above decide what a byte does; this
// layer only stores cells and moves rows. Positions are 0-based screen columns and rows.
#pragma once

#include <cstdint>

#include "kit/console_state.h"
#include "pc/display_status.h"
#include "pc/machine.h"

namespace kit {

// How a store waits for the display while the snow flag is on; without it no store waits.
enum class SnowSync : uint8_t {
  RetraceStart,  // the console's own output
  VisibleFrame,  // the ANSI device's
};

// The cell at (x, y) in the segment the BIOS mode names (B000h for mode 7), with the row width
// the BIOS records, and how many bytes of video memory lie from it to the end of the memory the
// adapter decodes: cells side by side up to there, past it the next address wraps to the start.
// The offset wraps as a real-mode offset does and then inside that memory, so no cursor, window
// or column count can reach outside video memory. Every cell address of both streams comes from
// here.
struct CellPlace {
  uint8_t* cell;
  unsigned room;  // bytes from cell to the end of the decoded memory, at least 1
};
[[gnu::always_inline]] inline CellPlace CellPlaceOf(pc::Machine& m, unsigned x, unsigned y) {
  const bool mono = pc::VideoMode(m) == 7;
  const unsigned columns = pc::Peek16(m, pc::kBdaColumns);
  const unsigned size = mono ? 0x10000u : 0x8000u;
  const unsigned offset = static_cast<uint16_t>((y * columns + x) * 2) & (size - 1);
  return {pc::SegmentBytes(m, mono ? pc::kMonoSegment : pc::kColourSegment) + offset, size - offset};
}

inline uint8_t* CellAddress(pc::Machine& m, unsigned x, unsigned y) { return CellPlaceOf(m, x, y).cell; }

// Waits until the beam is in the visible part of the frame and stores the cell with interrupts
// off: out of any retrace in progress, then until neither retrace bit is set.
void VisibleFrameStore(pc::Machine& m, uint8_t* cell, uint8_t ch, uint8_t attribute);

// One cell into video memory. With the snow flag on the store is synchronised with the display,
// one cell at a time, and here the two streams differ on purpose: the ANSI device's store waits
// for the visible part of the frame (VisibleFrameStore), while the console's, like the direct
// screen writer's and the saved screens', lands at the start of a retrace (pc::SnowSafeStore).
// Either keeps a plain colour card from snowing; each stream keeps the timing it has always had.
[[gnu::always_inline]] inline void StoreCell(Console& con, uint8_t* cell, uint8_t ch, uint8_t attribute,
                                             SnowSync sync) {
  if (!con.snow) {
    cell[0] = ch;
    cell[1] = attribute;
  } else if (sync == SnowSync::VisibleFrame) {
    VisibleFrameStore(*con.pc, cell, ch, attribute);
  } else {
    pc::SnowSafeStore(*con.pc, cell, ch, attribute);
  }
}

// The console's window as plain values. Read before a cell store, which could otherwise alias
// the console's bytes and make every later read of them a load.
struct Window {
  uint8_t left, top, right, bottom;
};
inline Window WindowOf(const Console& con) {
  return {con.windowLeft, con.windowTop, con.windowRight, con.windowBottom};
}

// A place pulled into the window: left of it to its left column, right of it to its right one,
// and the same for the rows. Every write lands inside the window wherever the cursor was put.
inline void ClampToWindow(const Window& w, uint8_t& x, uint8_t& y) {
  if (x < w.left) x = w.left;
  if (x > w.right) x = w.right;
  if (y < w.top) y = w.top;
  if (y > w.bottom) y = w.bottom;
}

// The window's rows from top + 1 to bottom move up one, and the bottom row is blanked in the
// current attribute; cells outside the window stay, and so does the cursor. The scroll listener
// hears of it first. A window with no cells (inverted, written past SetWindow) scrolls nothing.
void ScrollWindowUp(Console& con, SnowSync sync);

// The row below y, or on the window's bottom row (or below it) y itself, the window having
// scrolled up.
inline uint8_t LineDown(Console& con, const Window& w, uint8_t y, SnowSync sync) {
  if (y < w.bottom) return static_cast<uint8_t>(y + 1);
  ScrollWindowUp(con, sync);
  return y;
}

// The place after a glyph stored at (x, y): the next column, or after the right edge at once the
// left column of the row below (LineDown). Not clamped: the caller sets the cursor its own way.
inline void Advance(Console& con, const Window& w, uint8_t& x, uint8_t& y, SnowSync sync) {
  if (x < w.right) {
    ++x;
  } else {
    x = w.left;
    y = LineDown(con, w, y, sync);
  }
}

// Blanks in the current attribute from column fromX to toX of row y.
void FillRow(Console& con, unsigned y, unsigned fromX, unsigned toX, SnowSync sync);

// Whether stores into the text buffer must wait for the display: not in mode 7, and not where an
// EGA-class BIOS answers INT 10h AH=12h BL=10h; yes for a colour card that leaves BH untouched.
bool DisplaySnows(pc::Machine& m);

}  // namespace kit
