/*
 * Time, speaker, display-status and interrupt primitives of the emulated machine, mostly forwarded
 * to its host.
 */
#include "clock.h"

#include "host_port.h"

namespace pc {

uint64_t NowMs(Machine& m) { return m.host->NowMs(); }

void WaitMs(Machine& m, unsigned n) { WaitUntilMs(m, m.host->NowMs() + n); }

void WaitUntilMs(Machine& m, uint64_t until) {
  for (;;) {
    const uint64_t now = m.host->NowMs();
    if (now >= until) break;
    // Service may return before the time it is given, so the loop checks again; at now 1000 with
    // until 1050 it is asked for 50 ms.
    m.host->Service(m, static_cast<int>(until - now));
  }
}

void WaitForInput(Machine& m, unsigned ms) { m.host->WaitForInput(m, static_cast<int>(ms)); }

void SpeakerOn(Machine& m, uint16_t hz) {
  m.toneOn = true;
  m.toneHz = hz;
  ++m.tonesStarted;
  m.host->SpeakerChanged(m);
}

void SpeakerOff(Machine& m) {
  // The host hears only of a real change from on to off.
  if (!m.toneOn) return;
  m.toneOn = false;
  m.host->SpeakerChanged(m);
}

uint8_t InPort(Machine& m, uint16_t port) {
  if (port != 0x3DA) return 0xFF;
  // A frame of 16 reads: display and horizontal retrace alternate, the last four are the
  // vertical retrace.
  const uint32_t phase = m.statusReads++ & 15;
  // Reads 0..11 alternate between 00h and 01h, and reads 12..15 give 09h.
  if (phase >= 12) return 0x09;
  return (phase & 1) ? 0x01 : 0x00;
}

void DisableInterrupts(Machine& m) {
  m.interruptsOff = true;
  ++m.interruptsDisabledCount;
}

void EnableInterrupts(Machine& m) { m.interruptsOff = false; }

}  // namespace pc
