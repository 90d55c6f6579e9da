// Terminal input to PC input: bytes from an xterm-family terminal (or tmux) in, PC key words,
// Ctrl-Break and mouse reports out. Pure: the caller supplies the bytes and the clock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// A lone ESC is the Escape key once this much silence follows it; with a byte sooner it starts
// a sequence or means Alt.
inline constexpr uint64_t kLoneEscapeMs = 25;
// A sequence begun and left unfinished this long is dropped.
inline constexpr uint64_t kStalledSequenceMs = 100;

struct MouseReport {
  enum Kind : uint8_t { kMove, kPress, kRelease } kind;
  uint8_t button;     // 0 left, 1 middle, 2 right, 3 unknown (a release of whatever was down)
  int column, row;    // terminal cell, 1-based
};

struct InputEvent {
  enum Kind : uint8_t { kKey, kBreak, kMouse } kind;
  uint16_t word;      // kKey: scan code high byte, character low byte
  MouseReport mouse;  // kMouse
};

struct KeyDecoder {
  enum class State : uint8_t {
    kGround,
    kEscape,        // ESC seen
    kEscapeEscape,  // ESC ESC: Escape, or Alt with the sequence that follows
    kCsi,           // ESC [
    kSs3,           // ESC O
    kCsiBracket,    // ESC [ [: the Linux console's F1-F5
    kX10Mouse,      // ESC [ M and three raw bytes
    kUtf8,          // inside a multi-byte character
  };
  State state;
  bool alt;        // ESC came before the sequence (or before the character)
  bool overlong;   // more parameter bytes than fit: dropped when it ends
  uint8_t length;  // bytes in text
  std::array<uint8_t, 32> text;  // parameter and intermediate bytes (or raw mouse bytes)
  char32_t code;   // UTF-8: value so far
  uint8_t need;    // UTF-8: continuation bytes still to come
  uint8_t total;   // UTF-8: length of the whole character
  uint64_t lastMs; // when the last byte arrived
};

// Decodes bytes that arrived at nowMs. Whatever was pending and has timed out by nowMs is
// settled first, so a byte after a pause never joins the sequence before it.
void FeedKeyBytes(KeyDecoder& d, const uint8_t* bytes, size_t n, uint64_t nowMs,
                  std::vector<InputEvent>& out);

// Settles a pending lone Escape or a stalled sequence once its time has passed.
void FlushKeys(KeyDecoder& d, uint64_t nowMs, std::vector<InputEvent>& out);

// The time at which FlushKeys will settle something, or 0 when nothing is pending.
uint64_t KeyDeadline(const KeyDecoder& d);

}  // namespace host
