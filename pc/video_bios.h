// INT 10h, the video BIOS, answering as the machine's adapter would.
#pragma once

#include "machine.h"
#include "regs.h"

namespace pc {

// Sets a text mode: BIOS records, blank screen in attribute 07h, cursor home, default shape.
void SetVideoMode(Machine& m, uint8_t mode);
void VideoBiosOther(Machine& m, Regs& r);

inline void Int10(Machine& m, Regs& r) {
  switch (r.ah) {
    case 0x02: {  // INT 10h AH=02h: set cursor position
      const uint16_t at = static_cast<uint16_t>(kBdaCursorPos + (r.bh & 7) * 2);
      m.low[at] = r.dl;
      m.low[at + 1] = r.dh;
      return;
    }
    case 0x03: {  // INT 10h AH=03h: read cursor position and shape
      const uint16_t at = static_cast<uint16_t>(kBdaCursorPos + (r.bh & 7) * 2);
      r.dl = m.low[at];
      r.dh = m.low[at + 1];
      r.cl = m.low[kBdaCursorShape];
      r.ch = m.low[kBdaCursorShape + 1];
      return;
    }
    default:
      VideoBiosOther(m, r);
  }
}

// Shortcuts that go through INT 10h, page 0.
inline void BiosSetCursor(Machine& m, uint8_t column0, uint8_t row0) {
  Regs r{};
  r.ah = 0x02;
  r.dl = column0;
  r.dh = row0;
  Int10(m, r);
}
inline void BiosGetCursor(Machine& m, uint8_t& column0, uint8_t& row0) {
  Regs r{};
  r.ah = 0x03;
  Int10(m, r);
  column0 = r.dl;
  row0 = r.dh;
}
inline uint8_t BiosColumns(const Machine& m) { return m.low[kBdaColumns]; }

}  // namespace pc
