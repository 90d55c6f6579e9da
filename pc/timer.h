// The PC's time: the millisecond clock and waiting on it.
#pragma once

#include "machine.h"

namespace pc {

uint64_t NowMs(Machine& m);
// Lets n milliseconds pass; input that arrives meanwhile goes into the key buffer.
void WaitMs(Machine& m, unsigned n);

}  // namespace pc
