// The PC speaker: one tone at a time, which the host plays or shows.
#pragma once

#include "machine.h"

namespace pc {

void SpeakerOn(Machine& m, uint16_t hz);
void SpeakerOff(Machine& m);

}  // namespace pc
