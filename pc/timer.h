// The PC's time: the millisecond clock and waiting on it.
#pragma once

#include "machine.h"

namespace pc {

uint64_t NowMs(Machine& m);
// Lets n milliseconds pass; input that arrives meanwhile goes into the key buffer.
void WaitMs(Machine& m, unsigned n);
// Lets time pass until the clock reads at least until: a running deadline, so a caller pacing
// many steps keeps its pace however long each step itself took.
void WaitUntilMs(Machine& m, uint64_t until);
// The pause of a polling loop that found nothing: about ms milliseconds, ended at once by input,
// so a program that waits by polling costs next to no processor time.
void WaitForInput(Machine& m, unsigned ms);

}  // namespace pc
