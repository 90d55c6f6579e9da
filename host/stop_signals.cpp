#include "host/stop_signals.h"

#include <signal.h>

#include <atomic>

namespace host {
namespace {

// The one place the handler can reach: the system calls it with the signal number alone. A
// lock-free atomic is both safe to store from a handler and to read from any thread.
std::atomic<int> gStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int signal) { gStopSignal.store(signal, std::memory_order_relaxed); }

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // The first signal is noted; a second of the same kind ends the process at once, as it would
  // have without this, for a run that cannot reach its next step (a FIFO with no writer).
  action.sa_flags = SA_RESETHAND;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    // A signal ignored from the start (nohup, a background job's SIGINT) stays ignored.
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

int StopSignal() { return gStopSignal.load(std::memory_order_relaxed); }

}  // namespace host
