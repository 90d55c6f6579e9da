/*
 * Thin wrappers over INT 33h functions 0, 3, 4 and 5. Each one fills a fresh register set and
 * reads the driver's answer back from AX, or from BX, CX and DX.
 */
#include "kit/mouse_driver.h"

#include "pc/mouse.h"
#include "pc/regs.h"

namespace kit {

bool MouseVectorSet(Console& con) { return pc::Peek16(*con.pc, pc::kMouseVector) != 0; }

uint16_t MouseReset(Console& con) {
  pc::Regs r{};
  r.ax(0);
  pc::Int33(*con.pc, r);
  return r.ax();
}

MouseReading MouseRead(Console& con) {
  pc::Regs r{};
  r.ax(3);
  pc::Int33(*con.pc, r);
  return MouseReading{r.bx(), static_cast<int16_t>(r.cx()), static_cast<int16_t>(r.dx())};
}

void MouseMoveTo(Console& con, int column, int row) {
  pc::Regs r{};
  r.ax(4);
  // Column 1 gives pixel 7 and column 80 gives pixel 639, the last pixel of the cell.
  r.cx(static_cast<uint16_t>(column * 8 - 1));
  r.dx(static_cast<uint16_t>(row * 8 - 1));
  pc::Int33(*con.pc, r);
}

bool MousePresses(Console& con, int button) {
  pc::Regs r{};
  r.ax(5);
  r.bx(static_cast<uint16_t>(button));
  pc::Int33(*con.pc, r);
  return r.bx() != 0;
}

}  // namespace kit
