// Running one job on several threads at once, for a tool that works through many files
// (packshot's batch). Each thread runs the same procedure; the procedure shares nothing but what
// its context guards.
#pragma once

namespace host {

// The cores this process may run on (its CPU affinity), at least 1.
int CoreCount();

// Runs work(context) on `workers` threads, the calling thread being one of them, and returns
// when all have returned. When the system gives fewer threads than asked, the work runs on
// those it gave. Exceptions must not leave `work`.
void RunOnWorkers(int workers, void (*work)(void* context), void* context);

}  // namespace host
