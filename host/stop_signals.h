// The signals that ask a headless tool to stop (SIGINT, SIGTERM, SIGHUP, SIGQUIT), caught so
// that it stops between two steps instead of dying in the middle of writing a file.
#pragma once

namespace host {

// Thrown by the headless host at the program's next look at it once a stop signal came.
struct Stopped {
  int signal;
};

// From now on the first of each of those signals is noted instead of ending the process; a
// second one ends it. Call before any thread starts.
void CatchStopSignals();

// The last stop signal caught, or 0. Any thread may ask, as often as it likes.
int StopSignal();

}  // namespace host
