#include "host/key_decoder.h"

#include "pc/cp437.h"
#include "pc/keyboard.h"
#include "pc/scan_codes.h"

namespace host {
namespace {

using State = KeyDecoder::State;

// The keys a terminal names in sequences, and their words by modifier: the BIOS picks Alt over
// Ctrl over Shift when several are held.
enum TermKey : uint8_t {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kHome, kUp, kPgUp, kLeft, kRight, kEnd, kDown, kPgDn, kInsert, kDelete,
  kNoKey,
};

struct KeyWords {
  uint16_t plain, shift, ctrl, alt;
};

constexpr KeyWords FunctionRow(int n) {
  return {pc::key::FunctionKey(n), pc::key::ShiftFunctionKey(n), pc::key::CtrlFunctionKey(n),
          pc::key::AltFunctionKey(n)};
}

namespace k = pc::key;
constexpr KeyWords kWords[] = {
    FunctionRow(1), FunctionRow(2), FunctionRow(3),  FunctionRow(4),
    FunctionRow(5), FunctionRow(6), FunctionRow(7),  FunctionRow(8),
    FunctionRow(9), FunctionRow(10), FunctionRow(11), FunctionRow(12),
    {k::kHome, k::kHome, k::kCtrlHome, k::kAltHome},
    {k::kUp, k::kUp, k::kCtrlUp, k::kAltUp},
    {k::kPgUp, k::kPgUp, k::kCtrlPgUp, k::kAltPgUp},
    {k::kLeft, k::kLeft, k::kCtrlLeft, k::kAltLeft},
    {k::kRight, k::kRight, k::kCtrlRight, k::kAltRight},
    {k::kEnd, k::kEnd, k::kCtrlEnd, k::kAltEnd},
    {k::kDown, k::kDown, k::kCtrlDown, k::kAltDown},
    {k::kPgDn, k::kPgDn, k::kCtrlPgDn, k::kAltPgDn},
    {k::kInsert, k::kInsert, k::kCtrlInsert, k::kAltInsert},
    {k::kDelete, k::kDelete, k::kCtrlDelete, k::kAltDelete},
};

// CSI n ~ : the number names the key (VT220 and xterm; 7 and 8 are rxvt's Home and End).
TermKey TildeKey(int n) {
  switch (n) {
    case 1: case 7: return kHome;
    case 2: return kInsert;
    case 3: return kDelete;
    case 4: case 8: return kEnd;
    case 5: return kPgUp;
    case 6: return kPgDn;
    case 11: return kF1;
    case 12: return kF2;
    case 13: return kF3;
    case 14: return kF4;
    case 15: return kF5;
    case 17: return kF6;
    case 18: return kF7;
    case 19: return kF8;
    case 20: return kF9;
    case 21: return kF10;
    case 23: return kF11;
    case 24: return kF12;
    default: return kNoKey;
  }
}

// CSI x and SS3 x : the final byte names the key.
TermKey LetterKey(uint8_t final) {
  switch (final) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return kF1;
    case 'Q': return kF2;
    case 'R': return kF3;
    case 'S': return kF4;
    default: return kNoKey;
  }
}

// The xterm modifier parameter is 1 + (1 Shift, 2 Alt, 4 Ctrl); 0 when out of range.
uint16_t ModifiedWord(TermKey key, int modifier, bool altPrefix) {
  if (key == kNoKey || modifier < 1 || modifier > 8) return 0;
  const int bits = (modifier - 1) | (altPrefix ? 2 : 0);
  const KeyWords& w = kWords[key];
  if (bits & 2) return w.alt;
  if (bits & 4) return w.ctrl;
  if (bits & 1) return w.shift;
  return w.plain;
}

// ESC followed by a printable character: Alt with that key. 0 when the PC has no such Alt key.
uint16_t AltWord(uint8_t ch) {
  if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))
    return static_cast<uint16_t>(pc::AsciiKeyWord(static_cast<uint8_t>(ch | 0x20)) & 0xFF00);
  if (ch >= '1' && ch <= '9') return static_cast<uint16_t>(k::kAlt1 + ((ch - '1') << 8));
  switch (ch) {
    case '0': return k::kAlt0;
    case '-': return k::kAltMinus;
    case '=': return k::kAltEquals;
    default: return 0;
  }
}

void Emit(std::vector<InputEvent>& out, uint16_t word) {
  if (word != 0) out.push_back(InputEvent{InputEvent::kKey, word, {}});
}

void EmitMouse(std::vector<InputEvent>& out, MouseReport::Kind kind, int button, int column, int row) {
  if (column < 1 || row < 1) return;
  out.push_back(InputEvent{InputEvent::kMouse, 0,
                           MouseReport{kind, static_cast<uint8_t>(button), column, row}});
}

// Reads up to max decimal parameters separated by ';'. False when the text holds anything else.
bool Parameters(const KeyDecoder& d, size_t from, int* values, int max, int& count) {
  count = 0;
  int value = 0;
  bool any = false;
  for (size_t i = from; i < d.length; ++i) {
    const uint8_t c = d.text[i];
    if (c >= '0' && c <= '9') {
      if (value < 100000) value = value * 10 + (c - '0');
      any = true;
    } else if (c == ';') {
      if (count < max) values[count] = any ? value : 0;
      ++count;
      value = 0;
      any = false;
    } else {
      return false;
    }
  }
  if (count < max) values[count] = any ? value : 0;
  ++count;
  if (d.length == from) count = 0;
  return count <= max;
}

// SGR mouse: CSI < b ; column ; row M (press or motion) or m (release).
void SgrMouse(const KeyDecoder& d, uint8_t final, std::vector<InputEvent>& out) {
  int p[3] = {};
  int count = 0;
  if (!Parameters(d, 1, p, 3, count) || count != 3) return;
  const int b = p[0];
  if (b & (64 | 128)) return;  // wheel and extra buttons: the PC mouse has neither
  const int button = b & 3;
  if (final == 'm') {
    EmitMouse(out, MouseReport::kRelease, button, p[1], p[2]);
  } else if (b & 32) {
    EmitMouse(out, MouseReport::kMove, button, p[1], p[2]);
  } else if (button != 3) {
    EmitMouse(out, MouseReport::kPress, button, p[1], p[2]);
  }
}

// X10 mouse: CSI M and three bytes, each value + 32.
void X10Mouse(const KeyDecoder& d, std::vector<InputEvent>& out) {
  const int b = d.text[0] - 32;
  const int column = d.text[1] - 32;
  const int row = d.text[2] - 32;
  if (b < 0 || (b & (64 | 128))) return;
  const int button = b & 3;
  if (b & 32) {
    EmitMouse(out, MouseReport::kMove, button, column, row);
  } else if (button == 3) {
    EmitMouse(out, MouseReport::kRelease, 3, column, row);
  } else {
    EmitMouse(out, MouseReport::kPress, button, column, row);
  }
}

void DispatchCsi(const KeyDecoder& d, uint8_t final, std::vector<InputEvent>& out) {
  if (d.overlong) return;
  if (d.length > 0 && d.text[0] == '<') {
    if (final == 'M' || final == 'm') SgrMouse(d, final, out);
    return;
  }
  int p[2] = {};
  int count = 0;
  if (!Parameters(d, 0, p, 2, count)) return;  // private markers, intermediates, too many
  const int modifier = count >= 2 ? p[1] : 1;
  if (final == '~') {
    Emit(out, ModifiedWord(TildeKey(p[0]), modifier, d.alt));
  } else if (final == 'Z') {  // CBT - cursor backward tabulation, sent for Shift-Tab
    if (count == 0) Emit(out, k::kShiftTab);
  } else if (count == 0 || p[0] == 1) {
    Emit(out, ModifiedWord(LetterKey(final), modifier, d.alt));
  }
}

// SS3 x, or the older SS3 m x with the modifier in front.
void DispatchSs3(const KeyDecoder& d, uint8_t final, std::vector<InputEvent>& out) {
  int modifier = 1;
  if (d.length == 1 && d.text[0] >= '1' && d.text[0] <= '8') {
    modifier = d.text[0] - '0';
  } else if (d.length != 0) {
    return;
  }
  Emit(out, ModifiedWord(LetterKey(final), modifier, d.alt));
}

void Reset(KeyDecoder& d) {
  d.state = State::kGround;
  d.alt = false;
  d.overlong = false;
  d.length = 0;
}

void Collect(KeyDecoder& d, uint8_t b) {
  if (d.length < d.text.size()) {
    d.text[d.length++] = b;
  } else {
    d.overlong = true;
  }
}

void Ground(KeyDecoder& d, uint8_t b, std::vector<InputEvent>& out) {
  if (b == 0x1B) {
    d.state = State::kEscape;
  } else if (b == 0x03) {  // Ctrl-C is Ctrl-Break
    out.push_back(InputEvent{InputEvent::kBreak, 0, {}});
  } else if (b == 0x7F || b == 0x08) {  // terminals send either for Backspace
    Emit(out, k::kBackspace);
  } else if (b == 0x00) {
    Emit(out, k::kCtrlAt);
  } else if (b < 0x80) {
    Emit(out, pc::AsciiKeyWord(b));
  } else if (b >= 0xC2 && b <= 0xF4) {
    d.state = State::kUtf8;
    d.total = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    d.need = static_cast<uint8_t>(d.total - 1);
    d.code = b & (0x7F >> d.total);
  }
  // Other bytes at or above 80h start no character: dropped.
}

void Utf8(KeyDecoder& d, uint8_t b, std::vector<InputEvent>& out) {
  d.code = (d.code << 6) | (b & 0x3F);
  if (--d.need != 0) return;
  static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  uint8_t ch = 0;
  const bool valid = d.code >= kLeast[d.total] && d.code <= 0x10FFFF &&
                     !(d.code >= 0xD800 && d.code <= 0xDFFF);
  // Characters typed through the keyboard's character entry: byte only, scan code 0.
  if (valid && !d.alt && pc::UnicodeToCp437(d.code, ch)) Emit(out, ch);
  Reset(d);
}

// One byte; returns false when the byte must be looked at again in the ground state (it broke
// off the sequence before it).
bool Step(KeyDecoder& d, uint8_t b, std::vector<InputEvent>& out) {
  switch (d.state) {
    case State::kGround:
      Ground(d, b, out);
      return true;

    case State::kEscape:
      if (b == '[') {
        d.state = State::kCsi;
      } else if (b == 'O') {
        d.state = State::kSs3;
      } else if (b == 0x1B) {
        d.state = State::kEscapeEscape;
      } else if (b >= 0x20 && b < 0x7F) {
        Emit(out, AltWord(b));
        Reset(d);
      } else if (b == 0x7F || b == 0x08) {
        Emit(out, k::kAltBackspace);
        Reset(d);
      } else if (b == 0x0D) {
        Emit(out, k::kAltEnter);
        Reset(d);
      } else if (b >= 0xC2 && b <= 0xF4) {
        Reset(d);
        Ground(d, b, out);
        d.alt = true;  // Alt with a non-ASCII character: no such PC key, dropped when whole
      } else {
        Emit(out, k::kEscape);
        Reset(d);
        return false;
      }
      return true;

    case State::kEscapeEscape:
      if (b == '[' || b == 'O') {
        d.state = b == '[' ? State::kCsi : State::kSs3;
        d.alt = true;
        return true;
      }
      Emit(out, k::kEscape);
      d.state = State::kEscape;
      return Step(d, b, out);

    case State::kCsi:
      if (d.length == 0 && !d.overlong) {
        if (b == '[') {
          d.state = State::kCsiBracket;
          return true;
        }
        if (b == 'M') {
          d.state = State::kX10Mouse;
          return true;
        }
      }
      if (b >= 0x20 && b <= 0x3F) {
        Collect(d, b);
        return true;
      }
      if (b >= 0x40 && b <= 0x7E) {
        DispatchCsi(d, b, out);
        Reset(d);
        return true;
      }
      Reset(d);  // a control byte inside: the sequence is broken
      return false;

    case State::kSs3:
      if (b >= '0' && b <= ';') {
        Collect(d, b);
        return true;
      }
      if (b >= 0x40 && b <= 0x7E) {
        DispatchSs3(d, b, out);
        Reset(d);
        return true;
      }
      Reset(d);
      return false;

    case State::kCsiBracket:
      if (b >= 'A' && b <= 'E') Emit(out, ModifiedWord(static_cast<TermKey>(kF1 + (b - 'A')), 1, d.alt));
      Reset(d);
      return b >= 0x20 && b < 0x7F;

    case State::kX10Mouse:
      Collect(d, b);
      if (d.length == 3) {
        X10Mouse(d, out);
        Reset(d);
      }
      return true;

    case State::kUtf8:
      if ((b & 0xC0) == 0x80) {
        Utf8(d, b, out);
        return true;
      }
      Reset(d);
      return false;
  }
  return true;
}

}  // namespace

uint64_t KeyDeadline(const KeyDecoder& d) {
  switch (d.state) {
    case State::kGround:
      return 0;
    case State::kEscape:
    case State::kEscapeEscape:
      return d.lastMs + kLoneEscapeMs;
    default:
      return d.lastMs + kStalledSequenceMs;
  }
}

void FlushKeys(KeyDecoder& d, uint64_t nowMs, std::vector<InputEvent>& out) {
  const uint64_t deadline = KeyDeadline(d);
  if (deadline == 0 || nowMs < deadline) return;
  switch (d.state) {
    case State::kEscapeEscape:
      Emit(out, k::kEscape);
      Emit(out, k::kEscape);
      break;
    case State::kEscape:
      Emit(out, k::kEscape);
      break;
    case State::kCsi:  // ESC [ alone was Alt-[
      if (d.length == 0 && !d.overlong) {
        if (d.alt) Emit(out, k::kEscape);
        Emit(out, k::kAltLeftBracket);
      }
      break;
    case State::kSs3:  // ESC O alone was Alt with a capital O
      if (d.length == 0) {
        if (d.alt) Emit(out, k::kEscape);
        Emit(out, AltWord('O'));
      }
      break;
    default:
      break;  // anything else unfinished is dropped
  }
  Reset(d);
}

void FeedKeyBytes(KeyDecoder& d, const uint8_t* bytes, size_t n, uint64_t nowMs,
                  std::vector<InputEvent>& out) {
  FlushKeys(d, nowMs, out);
  for (size_t i = 0; i < n; ++i) {
    if (!Step(d, bytes[i], out)) Step(d, bytes[i], out);
    d.lastMs = nowMs;
  }
}

}  // namespace host
