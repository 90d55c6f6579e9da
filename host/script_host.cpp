#include "host/script_host.h"

#include <cstring>

#include "pc/keyboard.h"
#include "pc/mouse.h"

namespace host {

void ScriptHost::Type(std::string_view ascii) {
  for (char c : ascii) Key(pc::AsciiKeyWord(static_cast<uint8_t>(c)));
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

// Delivers the timed events that are due and, with an empty key buffer, the next untimed one.
bool ScriptHost::DeliverDue(pc::Machine& m) {
  bool any = false;
  for (auto it = events_.begin(); it != events_.end();) {
    if (it->at != kUntimed && it->at <= clock_ && Deliver(m, *it)) {
      it = events_.erase(it);
      any = true;
    } else {
      ++it;
    }
  }
  if (!any && pc::KeyBufferEmpty(m)) {
    for (auto it = events_.begin(); it != events_.end(); ++it) {
      if (it->at != kUntimed) continue;
      if (Deliver(m, *it)) {
        events_.erase(it);
        any = true;
      }
      break;
    }
  }
  return any;
}

void ScriptHost::Service(pc::Machine& m, int waitMs) {
  if (DeliverDue(m)) {
    idlePolls_ = 0;
    return;
  }
  if (waitMs == 0) {
    // Busy polling: let virtual time pass slowly so timed events come due.
    if (++idlePolls_ % 1000 == 0) ++clock_;
    if (idlePolls_ > idlePollLimit)
      throw ScriptExhausted{"the program kept polling for input after the script ran out"};
    return;
  }
  RecordFrame(m);
  idlePolls_ = 0;
  uint64_t next = kUntimed;
  for (const Event& e : events_)
    if (e.at != kUntimed && e.at < next) next = e.at;
  if (waitMs > 0) {
    const uint64_t until = clock_ + static_cast<uint64_t>(waitMs);
    clock_ = next < until ? next : until;
  } else if (next != kUntimed) {
    clock_ = next > clock_ ? next : clock_;
  } else if (pc::KeyBufferEmpty(m)) {
    throw ScriptExhausted{"the program waits for a key but the script has run out"};
  }
  DeliverDue(m);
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

std::string ScreenRow(const pc::Machine& m, int row) {
  std::string text(80, ' ');
  for (int c = 1; c <= 80; ++c) text[c - 1] = static_cast<char>(CharAt(m, c, row));
  return text;
}

std::string ScreenRowTrimmed(const pc::Machine& m, int row) {
  std::string text = ScreenRow(m, row);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

uint8_t CharAt(const pc::Machine& m, int column, int row) {
  return pc::SegmentBytes(m, pc::VisibleSegment(m))[((row - 1) * 80 + column - 1) * 2];
}

uint8_t AttributeAt(const pc::Machine& m, int column, int row) {
  return pc::SegmentBytes(m, pc::VisibleSegment(m))[((row - 1) * 80 + column - 1) * 2 + 1];
}

void CursorAt(const pc::Machine& m, int& column, int& row) {
  column = m.low[pc::kBdaCursorPos] + 1;
  row = m.low[pc::kBdaCursorPos + 1] + 1;
}

}  // namespace host
