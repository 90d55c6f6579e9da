#include "timer.h"

#include <climits>

#include "host_port.h"

namespace pc {

uint64_t NowMs(Machine& m) { return m.host->NowMs(); }

void WaitMs(Machine& m, unsigned n) { WaitUntilMs(m, m.host->NowMs() + n); }

void WaitUntilMs(Machine& m, uint64_t until) {
  for (;;) {
    const uint64_t now = m.host->NowMs();
    if (now >= until) break;
    // The host takes its wait as an int, where a negative one means "until input": a longer
    // wait goes by in pieces.
    const uint64_t left = until - now;
    m.host->Service(m, left > INT_MAX ? INT_MAX : static_cast<int>(left));
  }
}

void WaitForInput(Machine& m, unsigned ms) { m.host->WaitForInput(m, static_cast<int>(ms)); }

}  // namespace pc
