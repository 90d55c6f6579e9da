// Turning the machine on, which the video BIOS takes part in.
#pragma once

#include "machine.h"

namespace pc {

// Turns the machine on: BIOS data for the adapter, a blank screen in attribute 07h, cursor at 1,1.
void PowerOn(Machine& m, Adapter adapter, HostPort* host);

}  // namespace pc
