/*
 * Byte registers as fields, with word views: each getter joins a pair low byte first, and each
 * setter splits a word back into both halves.
 */
#pragma once

#include <cstdint>

namespace pc {

// The registers a BIOS or driver call reads and answers in.
struct Regs {
  uint8_t al, ah, bl, bh, cl, ch, dl, dh;

  // With al=34h and ah=12h, ax() gives 1234h.
  uint16_t ax() const { return static_cast<uint16_t>(al | ah << 8); }
  uint16_t bx() const { return static_cast<uint16_t>(bl | bh << 8); }
  uint16_t cx() const { return static_cast<uint16_t>(cl | ch << 8); }
  uint16_t dx() const { return static_cast<uint16_t>(dl | dh << 8); }
  // ax(0xFFFF) leaves al and ah each FFh.
  void ax(uint16_t v) { al = static_cast<uint8_t>(v); ah = static_cast<uint8_t>(v >> 8); }
  void bx(uint16_t v) { bl = static_cast<uint8_t>(v); bh = static_cast<uint8_t>(v >> 8); }
  void cx(uint16_t v) { cl = static_cast<uint8_t>(v); ch = static_cast<uint8_t>(v >> 8); }
  void dx(uint16_t v) { dl = static_cast<uint8_t>(v); dh = static_cast<uint8_t>(v >> 8); }
};

}  // namespace pc
