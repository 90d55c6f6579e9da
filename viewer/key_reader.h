// packview's one source of input: keys, extended keys and the mouse, each as one KeyCode byte,
// and the three lock states in the BIOS keyboard flags.
#pragma once

#include <cstdint>

#include "kit/console.h"

namespace viewer {

// A character code; an extended key as its scan code + 128 (a few as + 6); or a mouse
// pseudo-key. The kinds share one byte, so a typed character 130 reads as the pointer going left.
using KeyCode = uint8_t;

inline constexpr KeyCode kKeyBackspace = 8;
inline constexpr KeyCode kKeyEnter = 13;
inline constexpr KeyCode kKeyEscape = 27;
inline constexpr KeyCode kMouseUp = 128;
inline constexpr KeyCode kMouseDown = 129;
inline constexpr KeyCode kMouseLeft = 130;
inline constexpr KeyCode kMouseRight = 131;
inline constexpr KeyCode kMouseRightButton = 132;
inline constexpr KeyCode kMouseLeftButton = 133;
inline constexpr KeyCode kKeyAltD = 160;
inline constexpr KeyCode kKeyF6 = 192;
inline constexpr KeyCode kKeyHome = 199;
inline constexpr KeyCode kKeyUp = 200;
inline constexpr KeyCode kKeyPgUp = 201;
inline constexpr KeyCode kKeyLeft = 203;
inline constexpr KeyCode kKeyRight = 205;
inline constexpr KeyCode kKeyEnd = 207;
inline constexpr KeyCode kKeyDown = 208;
inline constexpr KeyCode kKeyPgDn = 209;
inline constexpr KeyCode kKeyInsert = 210;
inline constexpr KeyCode kKeyDelete = 211;

struct KeyReader {
  bool mousePresent;
  int16_t horizontalThreshold;  // columns beyond the rest column that count as a move sideways
  int16_t lockLightCounter;     // polls of the lock-light chase, 1..5999, kept between calls
};

// Looks for a mouse driver (the INT 33h vector, then a reset).
void InitKeyReader(kit::Console& con, KeyReader& reader);
// Waits for a key or a mouse event. While it waits with a mouse present, the lock lights chase.
KeyCode ReadKeyCode(kit::Console& con, KeyReader& reader);

// The KeyCode of an extended key's scan code; false for keys that have none.
bool ExtendedKeyCode(uint8_t scan, KeyCode& code);

// Each changes only its own bit of the keyboard flags.
void SetNumLock(kit::Console& con, bool on);
void SetCapsLock(kit::Console& con, bool on);
void SetScrollLock(kit::Console& con, bool on);
bool NumLockIsOn(kit::Console& con);

}  // namespace viewer
