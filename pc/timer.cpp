#include "timer.h"

#include "host_port.h"

namespace pc {

uint64_t NowMs(Machine& m) { return m.host->NowMs(); }

void WaitMs(Machine& m, unsigned n) {
  const uint64_t until = m.host->NowMs() + n;
  for (;;) {
    const uint64_t now = m.host->NowMs();
    if (now >= until) break;
    m.host->Service(m, static_cast<int>(until - now));
  }
}

}  // namespace pc
