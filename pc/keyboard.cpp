/*
 * Runs the BIOS keyboard ring buffer in low memory, with head and tail as offsets from 400h: the
 * host adds key words at the tail and the program takes them from the head. Head equal to tail
 * means empty, so one slot always stays unused. The INT 16h calls let the host bring in input
 * before they look.
 */
#include "keyboard.h"

#include "host_port.h"

namespace pc {
namespace {

uint16_t NextSlot(uint16_t at) {
  at = static_cast<uint16_t>(at + 2);
  // Offsets step by 2 and wrap from 3Eh back to 1Eh, so 3Ch is followed by 1Eh.
  return at >= kBdaKeyBufferEnd - 0x400 ? static_cast<uint16_t>(kBdaKeyBuffer - 0x400) : at;
}

}  // namespace

bool KeyBufferFull(const Machine& m) {
  // Full when one more step of the tail would meet the head, so at most 15 of the 16 slots hold
  // keys.
  return NextSlot(Peek16(m, kBdaKeyTail)) == Peek16(m, kBdaKeyHead);
}

bool KeyboardPress(Machine& m, uint16_t word) {
  if (KeyBufferFull(m)) return false;
  uint8_t ch = static_cast<uint8_t>(word);
  // Only words with a scan code are swapped, so a character with high byte 0 keeps its case; with
  // Caps Lock on, 1E61h becomes 1E41h.
  if ((m.low[kBdaKeyFlags] & kCapsLockBit) && ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z') &&
      (word >> 8) != 0) {
    ch ^= 0x20;
    word = static_cast<uint16_t>((word & 0xFF00) | ch);
  }
  const uint16_t tail = Peek16(m, kBdaKeyTail);
  Poke16(m, static_cast<uint16_t>(0x400 + tail), word);
  Poke16(m, kBdaKeyTail, NextSlot(tail));
  return true;
}

void KeyboardBreak(Machine& m) {
  // The flush comes first, so the 0000h word lands in an empty buffer and is never refused.
  KeyBufferClear(m);
  m.breakPending = true;
  KeyboardPress(m, 0x0000);
}

void KeyBufferClear(Machine& m) { Poke16(m, kBdaKeyTail, Peek16(m, kBdaKeyHead)); }

uint16_t KeyBufferTake(Machine& m) {
  const uint16_t head = Peek16(m, kBdaKeyHead);
  const uint16_t word = Peek16(m, static_cast<uint16_t>(0x400 + head));
  Poke16(m, kBdaKeyHead, NextSlot(head));
  return word;
}

bool BiosKeyAvailable(Machine& m) {
  m.host->Service(m, 0);
  return !KeyBufferEmpty(m);
}

uint16_t BiosReadKey(Machine& m) {
  m.host->Service(m, 0);
  while (KeyBufferEmpty(m)) m.host->Service(m, -1);
  return KeyBufferTake(m);
}

uint16_t AsciiKeyWord(uint8_t ch) {
  // Scan codes of the keys that type each printable character on a US keyboard (shift implied).
  static constexpr uint8_t kPrintable[95] = {
      0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D,  //  !"#$%&'()*+
      0x33, 0x0C, 0x34, 0x35, 0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // ,-./01234567
      0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03, 0x1E, 0x30, 0x2E,  // 89:;<=>?@ABC
      0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // DEFGHIJKLMNO
      0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A,  // PQRSTUVWXYZ[
      0x2B, 0x1B, 0x07, 0x0C, 0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // \]^_`abcdefg
      0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F,  // hijklmnopqrs
      0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // tuvwxyz{|}~
  };
  switch (ch) {
    case 0x08: return 0x0E08;  // Backspace
    case 0x09: return 0x0F09;  // Tab
    case 0x0D: return 0x1C0D;  // Enter
    case 0x1B: return 0x011B;  // Escape
    case 0x0A: return 0x240A;  // Ctrl-J
    case 0x1C: return 0x2B1C;  // Ctrl-backslash
    case 0x1D: return 0x1B1D;  // Ctrl-]
    case 0x1E: return 0x071E;  // Ctrl-^
    case 0x1F: return 0x0C1F;  // Ctrl-_
    case 0x7F: return 0x0E7F;  // Ctrl-Backspace
    default: break;
  }
  // Ctrl with a letter types 01h..1Ah on that letter's key.
  if (ch >= 1 && ch <= 26) return static_cast<uint16_t>(kPrintable['a' - 0x20 + ch - 1] << 8 | ch);
  if (ch >= 0x20 && ch <= 0x7E) return static_cast<uint16_t>(kPrintable[ch - 0x20] << 8 | ch);
  // NUL and bytes from 80h up have no key.
  return 0;
}

}  // namespace pc
