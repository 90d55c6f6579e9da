// A host with no terminal and no input, for tools that run the PC to its end and read the screen
// afterwards (packshot). Time is virtual: a wait passes at once. Input polls find nothing; a
// program that waits for a key ends with NoInput instead of hanging. Once a stop signal was caught
// (host/stop_signals.h), every look at the host throws host::Stopped, so a long file stops within
// a character.
#pragma once

#include <cstdint>

#include "pc/host_port.h"
#include "pc/machine.h"

namespace host {

struct NoInput {};

class HeadlessHost : public pc::HostPort {
 public:
  uint64_t NowMs() override { return clock_; }
  void Service(pc::Machine& m, int waitMs) override;
  void WaitForInput(pc::Machine&, int) override { throw NoInput{}; }
  void SpeakerChanged(pc::Machine&) override {}

 private:
  uint64_t clock_ = 0;
};

}  // namespace host
