#include "host/script_host.h"

#include <algorithm>
#include <cstring>

#include "pc/keyboard.h"
#include "pc/mouse.h"

namespace host {

void ScriptHost::Type(std::string_view ascii) {
  for (char c : ascii) {
    const uint8_t ch = static_cast<uint8_t>(c);
    uint16_t word = pc::AsciiKeyWord(ch);
    // A byte no key types comes as if typed on the numeric pad (scan code 0); NUL is Ctrl-2.
    if (word == 0) word = ch == 0 ? 0x0300 : ch;
    Key(word);
  }
}

void ScriptHost::Add(const Event& e) {
  // Timed events stay sorted by time, equal times in the order added; untimed ones carry the
  // largest time, so they follow in the order added.
  const auto at = std::upper_bound(events_.begin(), events_.end(), e.at,
                                   [](uint64_t t, const Event& x) { return t < x.at; });
  events_.insert(at, e);
}

bool ScriptHost::Deliver(pc::Machine& m, const Event& e) {
  switch (e.kind) {
    case Event::kKey:
      return pc::KeyboardPress(m, e.word);
    case Event::kBreak:
      pc::KeyboardBreak(m);
      return true;
    case Event::kMove:
      pc::MouseMoveBy(m, e.a, e.b);
      return true;
    case Event::kButton:
      pc::MouseSetButton(m, e.a, e.b != 0);
      return true;
  }
  return true;
}

// Delivers the timed events that are due and, when asked and nothing else came, the next untimed
// one if the key buffer is empty. A key that finds the buffer full stays queued.
bool ScriptHost::DeliverDue(pc::Machine& m, bool untimedToo) {
  bool any = false;
  auto it = events_.begin();
  while (it != events_.end() && it->at != kUntimed && it->at <= clock_) {
    if (Deliver(m, *it)) {
      it = events_.erase(it);
      any = true;
    } else {
      ++it;
    }
  }
  while (it != events_.end() && it->at != kUntimed) ++it;
  if (untimedToo && !any && it != events_.end() && pc::KeyBufferEmpty(m)) {
    RecordFrame(m);  // what the scripted user saw when acting
    if (Deliver(m, *it)) {
      events_.erase(it);
      any = true;
    }
  }
  return any;
}

uint64_t ScriptHost::NextTimedAfterNow() const {
  for (const Event& e : events_)
    if (e.at != kUntimed && e.at > clock_) return e.at;
  return kUntimed;
}

// Nothing the script holds can reach the program any more: no event lies ahead in time, and the
// rest (if any) wait for a key buffer that the program does not empty.
bool ScriptHost::NothingCanArrive(const pc::Machine& m) const {
  return NextTimedAfterNow() == kUntimed && (events_.empty() || !pc::KeyBufferEmpty(m));
}

void ScriptHost::Service(pc::Machine& m, int waitMs) {
  if (waitMs > 0) {
    // Time passes: only timed events can come, the next one ending this slice of the wait.
    RecordFrame(m);
    idlePolls_ = 0;
    const uint64_t until = clock_ + static_cast<uint64_t>(waitMs);
    const uint64_t next = NextTimedAfterNow();
    clock_ = next < until ? next : until;
    DeliverDue(m, false);
    return;
  }
  if (DeliverDue(m, true)) {
    idlePolls_ = 0;
    return;
  }
  if (waitMs == 0) {
    // A busy poll: virtual time passes slowly, so timed events come due.
    if (++idlePolls_ % 1000 == 0) ++clock_;
    if (idlePolls_ > idlePollLimit && NothingCanArrive(m))
      throw ScriptExhausted{"the program kept polling for input after the script ran out"};
    return;
  }
  // A blocking read: jump to the next timed event, or give up when none is left.
  RecordFrame(m);
  idlePolls_ = 0;
  const uint64_t next = NextTimedAfterNow();
  if (next == kUntimed) {
    if (pc::KeyBufferEmpty(m))
      throw ScriptExhausted{"the program waits for a key but the script has run out"};
    return;
  }
  clock_ = next;
  DeliverDue(m, false);
}

void ScriptHost::WaitForInput(pc::Machine& m, int ms) {
  RecordFrame(m);
  if (!NothingCanArrive(m)) {
    idleWaitedMs_ = 0;
  } else if ((idleWaitedMs_ += static_cast<uint64_t>(ms)) > idleWaitLimitMs) {
    throw ScriptExhausted{"the program kept waiting for input after the script ran out"};
  }
  const uint64_t until = clock_ + static_cast<uint64_t>(ms > 0 ? ms : 0);
  const uint64_t next = NextTimedAfterNow();
  clock_ = next < until ? next : until;
  DeliverDue(m, false);
}

void ScriptHost::SpeakerChanged(pc::Machine& m) {
  tones.push_back(Tone{clock_, static_cast<uint16_t>(m.toneOn ? m.toneHz : 0)});
}

void ScriptHost::RecordFrame(const pc::Machine& m) {
  if (!recordFrames) return;
  const uint8_t* cells = pc::SegmentBytes(m, pc::VisibleSegment(m));
  if (!frames.empty() && std::memcmp(frames.back().data(), cells, pc::kScreenBytes) == 0) return;
  frames.emplace_back();
  std::memcpy(frames.back().data(), cells, pc::kScreenBytes);
}

}  // namespace host
