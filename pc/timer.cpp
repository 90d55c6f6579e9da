#include "timer.h"

#include "host_port.h"

namespace pc {

uint64_t NowMs(Machine& m) { return m.host->NowMs(); }

void WaitMs(Machine& m, unsigned n) { WaitUntilMs(m, m.host->NowMs() + n); }

void WaitUntilMs(Machine& m, uint64_t until) {
  for (;;) {
    const uint64_t now = m.host->NowMs();
    if (now >= until) break;
    m.host->Service(m, static_cast<int>(until - now));
  }
}

void WaitForInput(Machine& m, unsigned ms) { m.host->WaitForInput(m, static_cast<int>(ms)); }

}  // namespace pc
