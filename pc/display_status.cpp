#include "display_status.h"

#include "host_port.h"

namespace pc {

uint8_t InPort(Machine& m, uint16_t port) {
  if (port != 0x3DA) return 0xFF;
  // A frame of 16 reads: display and horizontal retrace alternate, the last four are the
  // vertical retrace.
  const uint32_t phase = m.statusReads++ & 15;
  if (phase >= 12) return 0x09;
  return (phase & 1) ? 0x01 : 0x00;
}

void DisableInterrupts(Machine& m) {
  m.interruptsOff = true;
  m.host->InterruptsDisabled(m);
}

void EnableInterrupts(Machine& m) { m.interruptsOff = false; }

}  // namespace pc
