/*
 * Stop signals throw Stopped, waits only advance the virtual clock, and a negative waitMs throws
 * NoInput.
 */
#include "host/headless_host.h"

#include "host/stop_signals.h"

namespace host {

void HeadlessHost::Service(pc::Machine&, int waitMs) {
  if (const int signal = StopSignal(); signal != 0) throw Stopped{signal};
  if (waitMs > 0) clock_ += static_cast<uint64_t>(waitMs);
  if (waitMs < 0) throw NoInput{};
}

}  // namespace host
