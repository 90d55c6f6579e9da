// The key words of the PC keyboard as INT 16h AH=00h/10h hands them out: scan code in the high
// byte, character in the low byte (00h for the extended keys). Values from the BIOS keyboard
// tables of the 101/102-key keyboard.
#pragma once

#include <cstdint>

namespace pc {

namespace key {

// Function keys. F11 and F12 exist only on the enhanced keyboard, hence their late codes.
inline constexpr uint16_t kF1 = 0x3B00;        // F1..F10: 3Bh..44h
inline constexpr uint16_t kShiftF1 = 0x5400;   // Shift-F1..F10: 54h..5Dh
inline constexpr uint16_t kCtrlF1 = 0x5E00;    // Ctrl-F1..F10: 5Eh..67h
inline constexpr uint16_t kAltF1 = 0x6800;     // Alt-F1..F10: 68h..71h
inline constexpr uint16_t kF11 = 0x8500;
inline constexpr uint16_t kF12 = 0x8600;
inline constexpr uint16_t kShiftF11 = 0x8700;
inline constexpr uint16_t kShiftF12 = 0x8800;
inline constexpr uint16_t kCtrlF11 = 0x8900;
inline constexpr uint16_t kCtrlF12 = 0x8A00;
inline constexpr uint16_t kAltF11 = 0x8B00;
inline constexpr uint16_t kAltF12 = 0x8C00;

// Function key n (1..12) plain, with Shift, Ctrl or Alt.
constexpr uint16_t FunctionKey(int n) {
  return static_cast<uint16_t>(n <= 10 ? kF1 + ((n - 1) << 8) : kF11 + ((n - 11) << 8));
}
constexpr uint16_t ShiftFunctionKey(int n) {
  return static_cast<uint16_t>(n <= 10 ? kShiftF1 + ((n - 1) << 8) : kShiftF11 + ((n - 11) << 8));
}
constexpr uint16_t CtrlFunctionKey(int n) {
  return static_cast<uint16_t>(n <= 10 ? kCtrlF1 + ((n - 1) << 8) : kCtrlF11 + ((n - 11) << 8));
}
constexpr uint16_t AltFunctionKey(int n) {
  return static_cast<uint16_t>(n <= 10 ? kAltF1 + ((n - 1) << 8) : kAltF11 + ((n - 11) << 8));
}

// Cursor and editing keys. With Shift they give their plain words.
inline constexpr uint16_t kHome = 0x4700;
inline constexpr uint16_t kUp = 0x4800;
inline constexpr uint16_t kPgUp = 0x4900;
inline constexpr uint16_t kLeft = 0x4B00;
inline constexpr uint16_t kRight = 0x4D00;
inline constexpr uint16_t kEnd = 0x4F00;
inline constexpr uint16_t kDown = 0x5000;
inline constexpr uint16_t kPgDn = 0x5100;
inline constexpr uint16_t kInsert = 0x5200;
inline constexpr uint16_t kDelete = 0x5300;

inline constexpr uint16_t kCtrlLeft = 0x7300;
inline constexpr uint16_t kCtrlRight = 0x7400;
inline constexpr uint16_t kCtrlEnd = 0x7500;
inline constexpr uint16_t kCtrlPgDn = 0x7600;
inline constexpr uint16_t kCtrlHome = 0x7700;
inline constexpr uint16_t kCtrlPgUp = 0x8400;
inline constexpr uint16_t kCtrlUp = 0x8D00;
inline constexpr uint16_t kCtrlDown = 0x9100;
inline constexpr uint16_t kCtrlInsert = 0x9200;
inline constexpr uint16_t kCtrlDelete = 0x9300;

inline constexpr uint16_t kAltHome = 0x9700;
inline constexpr uint16_t kAltUp = 0x9800;
inline constexpr uint16_t kAltPgUp = 0x9900;
inline constexpr uint16_t kAltLeft = 0x9B00;
inline constexpr uint16_t kAltRight = 0x9D00;
inline constexpr uint16_t kAltEnd = 0x9F00;
inline constexpr uint16_t kAltDown = 0xA000;
inline constexpr uint16_t kAltPgDn = 0xA100;
inline constexpr uint16_t kAltInsert = 0xA200;
inline constexpr uint16_t kAltDelete = 0xA300;

// Keys that type a character.
inline constexpr uint16_t kEscape = 0x011B;
inline constexpr uint16_t kBackspace = 0x0E08;
inline constexpr uint16_t kTab = 0x0F09;
inline constexpr uint16_t kEnter = 0x1C0D;
inline constexpr uint16_t kCtrlAt = 0x0300;  // Ctrl-2 types NUL on its own key
inline constexpr uint16_t kShiftTab = 0x0F00;

// Alt with the top row: Alt-1..Alt-9, Alt-0, Alt-minus, Alt-equals are 78h..83h.
inline constexpr uint16_t kAlt1 = 0x7800;
inline constexpr uint16_t kAlt0 = 0x8100;
inline constexpr uint16_t kAltMinus = 0x8200;
inline constexpr uint16_t kAltEquals = 0x8300;
inline constexpr uint16_t kAltLeftBracket = 0x1A00;
inline constexpr uint16_t kAltBackspace = 0x0E00;
inline constexpr uint16_t kAltEnter = 0x1C00;

// Alt with a letter: the letter key's scan code, no character.
inline constexpr uint16_t kAltA = 0x1E00;
inline constexpr uint16_t kAltD = 0x2000;
inline constexpr uint16_t kAltQ = 0x1000;
inline constexpr uint16_t kAltX = 0x2D00;
inline constexpr uint16_t kAltZ = 0x2C00;

}  // namespace key

}  // namespace pc
