// A headless host for tests and tools: scripted keys and mouse, a virtual clock, the screen
// read back, tones and frames recorded. A program that waits for input after the script has
// run out ends with ScriptExhausted instead of hanging.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/host_port.h"
#include "pc/machine.h"

namespace host {

struct ScriptExhausted {
  std::string what;
};

class ScriptHost : public pc::HostPort {
 public:
  // Events without a time happen one at a time whenever the program looks for input (a key or
  // mouse poll, a key read) with an empty key buffer; timed events happen once the virtual clock
  // reaches their time, in the order of their times. Letting time pass (WaitMs) brings only
  // timed events.
  void Key(uint16_t word) { Add(Event{kUntimed, Event::kKey, word, 0, 0}); }
  void KeyAt(uint64_t ms, uint16_t word) { Add(Event{ms, Event::kKey, word, 0, 0}); }
  // Each character as its US keyboard key; a byte no key types arrives with scan code 0.
  void Type(std::string_view ascii);
  void Break() { Add(Event{kUntimed, Event::kBreak, 0, 0, 0}); }
  void MouseMove(int dxPixels, int dyPixels, uint64_t at = kUntimed) {
    Add(Event{at, Event::kMove, 0, dxPixels, dyPixels});
  }
  void MouseButton(int button, bool down, uint64_t at = kUntimed) {
    Add(Event{at, Event::kButton, 0, button, down ? 1 : 0});
  }
  bool ScriptDone() const { return events_.empty(); }

  uint64_t NowMs() override { return clock_; }
  void Service(pc::Machine& m, int waitMs) override;
  // Virtual time passes (up to the next timed event); a program that idles this way for
  // idleWaitLimitMs with nothing left that could still arrive counts as hung.
  void WaitForInput(pc::Machine& m, int ms) override;
  void SpeakerChanged(pc::Machine& m) override;
  void InterruptsDisabled(pc::Machine&) override { ++interruptsDisabled; }
  bool GrantsMemory(size_t bytes) override { return !refuseMemory || !refuseMemory(bytes); }

  struct Tone {
    uint64_t at;
    uint16_t hz;  // 0: off
  };
  std::vector<Tone> tones;
  // How many times interrupts went off (CLI), each for one synchronised access to video memory.
  uint32_t interruptsDisabled = 0;
  // Plays an exhausted heap: when set and it answers true for a request of that many bytes, the
  // allocation fails.
  std::function<bool(size_t bytes)> refuseMemory;
  // Screens shown while the program waited or when a scripted event without a time came in
  // (what the user saw when acting), each different from the one before.
  bool recordFrames = false;
  std::vector<std::array<uint8_t, pc::kScreenBytes>> frames;
  // How many input polls in a row may find nothing, with nothing left that could still arrive,
  // before the run counts as hung. Busy polls let virtual time pass: 1 ms per 1000 polls.
  uint64_t idlePollLimit = 5'000'000;
  uint64_t idleWaitLimitMs = 60'000;

  static constexpr uint64_t kUntimed = ~uint64_t{0};

 private:
  struct Event {
    uint64_t at;
    enum Kind : uint8_t { kKey, kBreak, kMove, kButton } kind;
    uint16_t word;
    int a, b;
  };
  void Add(const Event& e);
  bool Deliver(pc::Machine& m, const Event& e);
  bool DeliverDue(pc::Machine& m, bool untimedToo);
  uint64_t NextTimedAfterNow() const;
  bool NothingCanArrive(const pc::Machine& m) const;
  void RecordFrame(const pc::Machine& m);

  std::deque<Event> events_;
  uint64_t clock_ = 0;
  uint64_t idlePolls_ = 0;
  uint64_t idleWaitedMs_ = 0;
};

}  // namespace host
