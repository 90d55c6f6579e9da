/*
 * Emulates a two-button mouse over the text screen: the host moves the pointer and changes
 * buttons, and INT 33h answers programs from the same MouseState. Positions stay within 640 by 200
 * pixels. Presses are counted per button until function 5 reads and clears them. INT 33h does
 * nothing until the driver is installed.
 */
#include "mouse.h"

#include <algorithm>

#include "host_port.h"

namespace pc {
namespace {

// 639 across and 199 down.
constexpr int kMaxX = kScreenColumns * 8 - 1;
constexpr int kMaxY = kScreenRows * 8 - 1;

}  // namespace

void InstallMouseDriver(Machine& m) {
  m.mouse.installed = true;
  Poke16(m, kMouseVector, 0x0100);
  Poke16(m, kMouseVector + 2, 0xC800);
}

void MouseMoveBy(Machine& m, int dx, int dy) {
  m.mouse.x = static_cast<int16_t>(std::clamp(m.mouse.x + dx, 0, kMaxX));
  m.mouse.y = static_cast<int16_t>(std::clamp(m.mouse.y + dy, 0, kMaxY));
}

void MouseSetButton(Machine& m, int button, bool down) {
  if (button < 0 || button > 1) return;  // the driver knows two buttons
  const uint8_t bit = static_cast<uint8_t>(1 << button);
  // Only an up-to-down change counts, so pressing a button that is already held adds nothing.
  if (down && !(m.mouse.buttons & bit)) ++m.mouse.presses[button];
  m.mouse.buttons = static_cast<uint8_t>(down ? (m.mouse.buttons | bit) : (m.mouse.buttons & ~bit));
}

void Int33(Machine& m, Regs& r) {
  if (!m.mouse.installed) return;
  switch (r.ax()) {
    case 0:  // reset: AX = FFFFh when installed, BX = number of buttons
      // Reset puts the pointer at 320, 100.
      m.mouse.x = kScreenColumns * 8 / 2;
      m.mouse.y = kScreenRows * 8 / 2;
      m.mouse.presses[0] = m.mouse.presses[1] = 0;
      r.ax(0xFFFF);
      r.bx(2);
      return;
    case 3:  // read position and buttons
      m.mouse.read = true;
      // The host runs first, so movement it brings in shows in this answer.
      m.host->Service(m, 0);
      r.bx(m.mouse.buttons);
      r.cx(static_cast<uint16_t>(m.mouse.x));
      r.dx(static_cast<uint16_t>(m.mouse.y));
      return;
    case 4:  // move pointer
      // CX and DX are read as signed, so FFFFh becomes -1 and clamps to 0, not 639.
      m.mouse.x = static_cast<int16_t>(std::clamp<int>(static_cast<int16_t>(r.cx()), 0, kMaxX));
      m.mouse.y = static_cast<int16_t>(std::clamp<int>(static_cast<int16_t>(r.dx()), 0, kMaxY));
      return;
    case 5: {  // button press count since the last query of that button
      m.mouse.read = true;
      m.host->Service(m, 0);
      // Only bit 0 of BX picks the button, so BX=3 asks about the right one.
      const int button = r.bx() & 1;
      r.ax(m.mouse.buttons);
      r.bx(m.mouse.presses[button]);
      r.cx(static_cast<uint16_t>(m.mouse.x));
      r.dx(static_cast<uint16_t>(m.mouse.y));
      m.mouse.presses[button] = 0;
      return;
    }
    default:
      return;
  }
}

}  // namespace pc
