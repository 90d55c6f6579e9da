/*
 * Keeps the speaker's tone state in the machine and tells the host on each change.
 */
#include "speaker.h"

#include "host_port.h"

namespace pc {

void SpeakerOn(Machine& m, uint16_t hz) {
  m.toneOn = true;
  m.toneHz = hz;
  m.host->SpeakerChanged(m);
}

void SpeakerOff(Machine& m) {
  if (!m.toneOn) return;
  m.toneOn = false;
  m.host->SpeakerChanged(m);
}

}  // namespace pc
