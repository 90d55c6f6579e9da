/*
 * Counts the cores this process may use and runs one procedure on several threads at once, the
 * caller being one of them, joining every spawned thread before returning.
 */
#include "host/worker_pool.h"

#include <sched.h>

#include <system_error>
#include <thread>
#include <vector>

namespace host {

int CoreCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

void RunOnWorkers(int workers, void (*work)(void* context), void* context) {
  std::vector<std::thread> threads;
  for (int i = 1; i < workers; ++i) {
    try {
      threads.emplace_back(work, context);
    } catch (const std::system_error&) {
      break;  // out of threads: the ones made (and this one) share the work
    }
  }
  // The caller takes a share too, so a worker count of 1 or less spawns no thread and still runs
  // the work once.
  work(context);
  for (std::thread& t : threads) t.join();
}

}  // namespace host
