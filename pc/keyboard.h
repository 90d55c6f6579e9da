// The BIOS keyboard: the 16-word ring buffer at 0040:001E and the lock flags at 0040:0017.
#pragma once

#include "machine.h"

namespace pc {

// Host side -------------------------------------------------------------------------------
// Puts a key word (scan code high byte, character low byte) into the buffer as INT 09h would,
// swapping the case of letters while Caps Lock is on. False when the buffer is full.
bool KeyboardPress(Machine& m, uint16_t word);
// Ctrl-Break: the buffer is flushed, the break is noted, and word 0000h is queued.
void KeyboardBreak(Machine& m);
bool KeyBufferFull(const Machine& m);

// Program side ----------------------------------------------------------------------------
inline bool KeyBufferEmpty(const Machine& m) {
  return Peek16(m, kBdaKeyHead) == Peek16(m, kBdaKeyTail);
}
void KeyBufferClear(Machine& m);
uint16_t KeyBufferTake(Machine& m);

// INT 16h AH=01h: lets the host bring in input, then tells whether a key waits.
bool BiosKeyAvailable(Machine& m);
// INT 16h AH=00h: waits for a key and takes it.
uint16_t BiosReadKey(Machine& m);

// The US keyboard's key word for an ASCII character (0 when no key types it).
uint16_t AsciiKeyWord(uint8_t ch);

}  // namespace pc
