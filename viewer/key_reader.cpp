#include "viewer/key_reader.h"

#include "kit/mouse_driver.h"
#include "pc/timer.h"
#include "pc/machine.h"

namespace viewer {
namespace {

// Where the pointer rests between calls, 1-based; it reads back one cell up and left (0-based).
constexpr int kRestColumn = 40;
constexpr int kRestRow = 13;
constexpr int16_t kChaseLength = 5999;
// A poll that found nothing waits this long for input rather than spinning.
constexpr unsigned kIdlePollMs = 1;

void SetFlag(kit::Console& con, uint8_t bit, bool on) {
  uint8_t& flags = con.pc->low[pc::kBdaKeyFlags];
  flags = static_cast<uint8_t>(on ? (flags | bit) : (flags & ~bit));
}

// The lock lights take turns while the reader waits: Num, Caps, Scroll, each with a dark spell.
void StepChase(kit::Console& con, int16_t counter) {
  switch (counter) {
    case 1: SetNumLock(con, true); break;
    case 1001: SetNumLock(con, false); break;
    case 2001: SetCapsLock(con, true); break;
    case 3001: SetCapsLock(con, false); break;
    case 4001: SetScrollLock(con, true); break;
    case 5001: SetScrollLock(con, false); break;
    default: break;
  }
}

// A button seen down gives its code at most every 200 ms: the presses counted meanwhile are
// dropped, so a held button repeats at that pace and a click gives one code.
KeyCode ButtonCode(kit::Console& con, uint16_t buttons) {
  const int button = (buttons & 3) == 1 ? 0 : 1;
  kit::WaitMs(con, 200);
  while (kit::MousePresses(con, button)) {
  }
  return button == 0 ? kMouseLeftButton : kMouseRightButton;
}

// A key from the keyboard, read with Num Lock off so the keypad gives its cursor keys.
KeyCode ReadKeyboard(kit::Console& con) {
  for (;;) {
    const bool numLock = NumLockIsOn(con);
    SetNumLock(con, false);
    const uint8_t ch = kit::ReadKeyByte(con);
    SetNumLock(con, numLock);
    if (ch != 0) return ch;
    KeyCode code = 0;
    if (ExtendedKeyCode(kit::ReadKeyByte(con), code)) return code;
  }
}

}  // namespace

void InitKeyReader(kit::Console& con, KeyReader& reader) {
  // The driver may only be called once its vector is known to be set.
  reader.mousePresent = kit::MouseVectorSet(con) && kit::MouseReset(con) != 0;
  if (reader.mousePresent) reader.horizontalThreshold = 1;
}

bool ExtendedKeyCode(uint8_t scan, KeyCode& code) {
  const bool plus128 = scan == 15 || (scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) ||
                       (scan >= 44 && scan <= 50) || (scan >= 59 && scan <= 68) ||
                       (scan >= 71 && scan <= 73) || scan == 75 || scan == 77 ||
                       (scan >= 79 && scan <= 127);
  if (plus128) {
    code = static_cast<KeyCode>(scan + 128);
    return true;
  }
  if (scan >= 128 && scan <= 140) {
    code = static_cast<KeyCode>(scan + 6);
    return true;
  }
  return false;
}

KeyCode ReadKeyCode(kit::Console& con, KeyReader& reader) {
  KeyCode code = 0;
  bool event = false;
  int16_t counter = reader.lockLightCounter;
  if (reader.mousePresent) {
    kit::MouseMoveTo(con, kRestColumn, kRestRow);
    // At least one poll, so a mouse event is seen even when a key already waits.
    do {
      const bool idle = !kit::KeyWaiting(con);
      if (idle) StepChase(con, counter);
      if (++counter > kChaseLength) counter = 1;
      const kit::MouseReading mouse = kit::MouseRead(con);
      const uint16_t buttons = mouse.buttons & 3;
      if (buttons == 1 || buttons == 2) {
        code = ButtonCode(con, buttons);
        event = true;
      }
      const int column = mouse.x / 8;
      const int row = mouse.y / 8;
      if (row - kRestRow > 1) {
        code = kMouseDown;
        event = true;
      } else if (kRestRow - row > 1) {
        code = kMouseUp;
        event = true;
      } else if (column - kRestColumn > reader.horizontalThreshold) {
        code = kMouseRight;
        event = true;
      } else if (kRestColumn - column > reader.horizontalThreshold) {
        code = kMouseLeft;
        event = true;
      }
      if (idle && !event) pc::WaitForInput(*con.pc, kIdlePollMs);
    } while (!kit::KeyWaiting(con) && !event);
  }
  // Without a mouse there is nothing to poll: the keyboard read itself waits.
  if (!event) code = ReadKeyboard(con);
  reader.lockLightCounter = counter;
  return code;
}

void SetNumLock(kit::Console& con, bool on) { SetFlag(con, pc::kNumLockBit, on); }
void SetCapsLock(kit::Console& con, bool on) { SetFlag(con, pc::kCapsLockBit, on); }
void SetScrollLock(kit::Console& con, bool on) { SetFlag(con, pc::kScrollLockBit, on); }

bool NumLockIsOn(kit::Console& con) {
  return (con.pc->low[pc::kBdaKeyFlags] & pc::kNumLockBit) != 0;
}

}  // namespace viewer
