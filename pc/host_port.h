// The PC's window on the world. A host (terminal or script) implements it; the PC calls it
// wherever a program lets time pass or looks for input.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

struct Machine;

struct HostPort {
  virtual ~HostPort() = default;
  // Monotonic milliseconds.
  virtual uint64_t NowMs() = 0;
  // Let the host bring input into the machine and show the screen. waitMs is how long the
  // host may block for input: 0 = do not block, negative = until something arrives.
  // May throw ProgramEnd (a signal, the terminal closing).
  virtual void Service(Machine& m, int waitMs) = 0;
  // A program that polls has found nothing and pauses for about ms milliseconds; input that
  // arrives ends the pause at once. A host may lengthen the pause while nothing happens. Unlike
  // a wait of fixed length, polling may go on for ever, so a host that knows no more input can
  // come may end the run instead (ScriptExhausted and the like).
  virtual void WaitForInput(Machine& m, int ms) { Service(m, ms); }
  // The speaker changed (m.toneOn, m.toneHz).
  virtual void SpeakerChanged(Machine& m) = 0;
  // Interrupts went off (CLI) for one synchronised access to video memory; a script counts them.
  virtual void InterruptsDisabled(Machine&) {}
  // Whether the program may have bytes more memory. The allocator answers for a real host; a
  // script may play an exhausted heap.
  virtual bool GrantsMemory(size_t) { return true; }
};

}  // namespace pc
