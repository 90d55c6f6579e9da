// Port 3DAh, the colour display status, and the snow-safe store into video memory that waits on
// it. CLI and STI are here because that store is their only user.
#pragma once

#include "machine.h"

namespace pc {

// IN from a port. 3DAh, the colour display status, cycles through display, horizontal retrace
// (bit 0) and vertical retrace (bits 0 and 3) as it is read, so every wait on it ends.
uint8_t InPort(Machine& m, uint16_t port);
void DisableInterrupts(Machine& m);  // CLI
void EnableInterrupts(Machine& m);   // STI

// A store into video memory at the start of a retrace, with interrupts off only around the
// store: the snow-safe access of colour adapters without EGA.
inline void WaitRetraceStart(Machine& m) {
  for (;;) {
    const uint8_t status = InPort(m, 0x3DA);
    if (status & 0x08) return;       // vertical retrace: safe now
    if (status & 0x01) continue;     // inside a horizontal retrace: wait for the next one
    while (!(InPort(m, 0x3DA) & 0x01)) {
    }
    return;
  }
}
inline void SnowSafeStore(Machine& m, uint8_t* cell, uint8_t ch, uint8_t attribute) {
  DisableInterrupts(m);
  WaitRetraceStart(m);
  cell[0] = ch;
  cell[1] = attribute;
  EnableInterrupts(m);
}
// The matching load: one cell read from video memory under the same protocol.
inline void SnowSafeLoad(Machine& m, const uint8_t* cell, uint8_t& ch, uint8_t& attribute) {
  DisableInterrupts(m);
  WaitRetraceStart(m);
  ch = cell[0];
  attribute = cell[1];
  EnableInterrupts(m);
}

}  // namespace pc
