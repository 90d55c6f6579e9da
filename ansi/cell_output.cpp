/*
 * Carries out carriage return, line feed and backspace, each reading the cursor afresh and keeping
 * it inside the console's window.
 */
#include "ansi/cell_output.h"

namespace ansi {

void CarriageReturn(kit::Console& con) {
  uint16_t x = 0, y = 0;
  GetCursor(con, x, y);
  // Already at the left column, the cursor is not set again.
  if (x > con.windowLeft) SetCursor(con, con.windowLeft, y);
}

void LineFeed(kit::Console& con) {
  uint8_t x = 0, y = 0;
  pc::BiosGetCursor(*con.pc, x, y);
  const kit::Window w = kit::WindowOf(con);
  const uint8_t down = kit::LineDown(con, w, y, kSync);
  if (down != y) SetCursorInWindow(*con.pc, x, down, w);  // after a scroll the cursor stays as it is
}

void BackSpace(kit::Console& con) {
  uint16_t x = 0, y = 0;
  GetCursor(con, x, y);
  if (x > con.windowLeft) {
    SetCursor(con, static_cast<uint16_t>(x - 1), y);
  } else if (y > con.windowTop) {
    // At the window's top-left cell the cursor stays where it is.
    SetCursor(con, con.windowRight, static_cast<uint16_t>(y - 1));
  }
}

}  // namespace ansi
