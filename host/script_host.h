// A headless host for tests and tools: scripted keys and mouse, a virtual clock, the screen
// read back, tones and frames recorded. A program that waits for input after the script has
// run out ends with ScriptExhausted instead of hanging.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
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
  // Events without a time happen one at a time whenever the program looks for input with an
  // empty key buffer; timed events happen once the virtual clock reaches their time.
  void Key(uint16_t word) { Add(Event{kUntimed, Event::kKey, word, 0, 0}); }
  void KeyAt(uint64_t ms, uint16_t word) { Add(Event{ms, Event::kKey, word, 0, 0}); }
  void Type(std::string_view ascii);   // each character as its US keyboard key
  void Break() { Add(Event{kUntimed, Event::kBreak, 0, 0, 0}); }
  void BreakAt(uint64_t ms) { Add(Event{ms, Event::kBreak, 0, 0, 0}); }
  void MouseMove(int dxPixels, int dyPixels, uint64_t at = kUntimed) {
    Add(Event{at, Event::kMove, 0, dxPixels, dyPixels});
  }
  void MouseButton(int button, bool down, uint64_t at = kUntimed) {
    Add(Event{at, Event::kButton, 0, button, down ? 1 : 0});
  }
  bool ScriptDone() const { return events_.empty(); }

  uint64_t NowMs() override { return clock_; }
  void Service(pc::Machine& m, int waitMs) override;
  void SpeakerChanged(pc::Machine& m) override;

  struct Tone {
    uint64_t at;
    uint16_t hz;  // 0: off
  };
  std::vector<Tone> tones;
  // Screens shown while the program waited, each different from the one before.
  bool recordFrames = false;
  std::vector<std::array<uint8_t, pc::kScreenBytes>> frames;
  // How many input polls may find nothing before the run counts as hung.
  uint64_t idlePollLimit = 5'000'000;

  static constexpr uint64_t kUntimed = ~uint64_t{0};

 private:
  struct Event {
    uint64_t at;
    enum Kind : uint8_t { kKey, kBreak, kMove, kButton } kind;
    uint16_t word;
    int a, b;
  };
  void Add(const Event& e) { events_.push_back(e); }
  bool Deliver(pc::Machine& m, const Event& e);
  bool DeliverDue(pc::Machine& m);
  void RecordFrame(const pc::Machine& m);

  std::deque<Event> events_;
  uint64_t clock_ = 0;
  uint64_t idlePolls_ = 0;
};

// Reading the screen back (the visible segment), 1-based column and row.
std::string ScreenRow(const pc::Machine& m, int row);        // 80 character bytes
std::string ScreenRowTrimmed(const pc::Machine& m, int row);  // without trailing blanks
uint8_t CharAt(const pc::Machine& m, int column, int row);
uint8_t AttributeAt(const pc::Machine& m, int column, int row);
void CursorAt(const pc::Machine& m, int& column, int& row);

}  // namespace host
