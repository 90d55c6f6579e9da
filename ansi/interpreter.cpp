#include "ansi/interpreter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ansi/cell_output.h"

namespace ansi {
namespace {

constexpr uint8_t kEsc = 0x1B;

// The characters a sequence collects: the digits and the semicolon.
constexpr std::array<bool, 256> MakeParamChars() {
  std::array<bool, 256> table{};
  for (int c = '0'; c <= '9'; ++c) table[c] = true;
  table[';'] = true;
  return table;
}
constexpr std::array<bool, 256> kParamChar = MakeParamChars();

// Where a run of bytes from 20h up that goes on at `from` ends: eight bytes at a test, so that
// the usual short run takes one. (x - 2020..20h) AND NOT x has bit 7 set in the first byte
// below 20h; bytes above a hit may be flagged wrongly, but the lowest flag is exact.
inline size_t RunOfGlyphsEnds(const uint8_t* chars, size_t from, size_t count) {
  while (from + 8 <= count) {
    uint64_t eight;
    std::memcpy(&eight, chars + from, 8);
    const uint64_t below = (eight - 0x2020202020202020ull) & ~eight & 0x8080808080808080ull;
    if (below != 0) return from + static_cast<size_t>(std::countr_zero(below) / 8);
    from += 8;
  }
  while (from < count && chars[from] >= 0x20) ++from;
  return from;
}

// Distance of a cursor move: below 1 counts as 1, and only the low byte moves, so 256 stays.
int MoveDistance(Interpreter& s) {
  int n = NextParam(s);
  if (n < 1) n = 1;
  return n & 0xFF;  // n is at least 1 here: the same as n mod 256
}

int Clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

// CUU - cursor up
void CursorUp(kit::Console& con, Interpreter& s) {
  const int n = MoveDistance(s);
  uint16_t x = 0, y = 0;
  GetCursor(con, x, y);
  SetCursor(con, x, static_cast<uint16_t>(Clamp(y - n, con.windowTop, con.windowBottom)));
}

// CUD - cursor down
void CursorDown(kit::Console& con, Interpreter& s) {
  const int n = MoveDistance(s);
  uint16_t x = 0, y = 0;
  GetCursor(con, x, y);
  SetCursor(con, x, static_cast<uint16_t>(Clamp(y + n, con.windowTop, con.windowBottom)));
}

// Right by n columns, no further than the window's right edge.
[[gnu::always_inline]] inline void MoveForward(kit::Console& con, int n) {
  uint16_t x = 0, y = 0;
  GetCursor(con, x, y);
  SetCursor(con, static_cast<uint16_t>(Clamp(x + n, con.windowLeft, con.windowRight)), y);
}

// CUF - cursor forward
[[gnu::always_inline]] inline void CursorForward(kit::Console& con, Interpreter& s) { MoveForward(con, MoveDistance(s)); }

// CUB - cursor back
void CursorBack(kit::Console& con, Interpreter& s) {
  const int n = MoveDistance(s);
  uint16_t x = 0, y = 0;
  GetCursor(con, x, y);
  SetCursor(con, static_cast<uint16_t>(Clamp(x - n, con.windowLeft, con.windowRight)), y);
}

// CUP - cursor position (upper-case F too). Through the console, so a place outside the window,
// a 0 after the byte cut included, leaves the cursor alone.
void CursorPosition(kit::Console& con, Interpreter& s) {
  int row = NextParam(s);
  int column = NextParam(s);
  if (row < 1) row = 1;
  if (column < 1) column = 1;
  kit::GoToCell(con, column & 0xFF, row & 0xFF);  // mod 256 of values from 1 up
}

// ED - erase display: only 2 clears (and homes); the files rely on ESC[J doing nothing.
void EraseDisplay(kit::Console& con, Interpreter& s) {
  if (NextParam(s) == 2) kit::ClearScreen(con);
}

// EL - erase line: always from the cursor to the right edge, whatever the fields say.
void EraseLine(kit::Console& con, Interpreter&) { kit::ClearToLineEnd(con); }

// A rendition code as a mask and bits for the attribute: attribute := (attribute AND keep) OR set.
// Codes 7 and 8 move bits around and are done apart; codes the device ignores keep everything.
struct Rendition {
  uint8_t keep, set;
};

constexpr std::array<Rendition, 256> MakeRenditions() {
  constexpr uint8_t kColourMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // ANSI colour index -> PC colour
  std::array<Rendition, 256> table{};
  for (Rendition& r : table) r = {0xFF, 0x00};
  table[0] = {0x00, 0x07};  // normal: light grey on black
  table[1] = {0xFF, 0x08};  // intensity
  table[2] = {0xF7, 0x00};  // intensity off
  table[5] = {0xFF, 0x80};  // blink, slow
  table[6] = {0xFF, 0x80};  // blink, fast
  for (int i = 0; i < 8; ++i) {
    table[30 + i] = {0xF8, kColourMap[i]};                                  // foreground
    table[40 + i] = {0x8F, static_cast<uint8_t>(kColourMap[i] << 4)};       // background
  }
  return table;
}
constexpr std::array<Rendition, 256> kRenditions = MakeRenditions();

// One rendition code (a field mod 256) applied to an attribute.
[[gnu::always_inline]] inline uint8_t Render(uint8_t a, unsigned code) {
  if (code == 7) {
    // Reverse: the colours swap; intensity and blink stay where they are.
    return static_cast<uint8_t>((a & 0x88) | ((a & 0x07) << 4) | ((a & 0x70) >> 4));
  }
  if (code == 8) {
    // Concealed: the foreground takes the background's colour; intensity and blink go.
    return static_cast<uint8_t>((a & 0x70) | ((a & 0x70) >> 4));
  }
  return static_cast<uint8_t>((a & kRenditions[code].keep) | kRenditions[code].set);
}

// SGR - select graphic rendition, on the console's own attribute.
[[gnu::always_inline]] inline void SelectRendition(kit::Console& con, Interpreter& s) {
  if (!ParamsLeft(s)) {
    kit::ResetAttribute(con);
    return;
  }
  uint8_t a = con.attribute;
  while (ParamsLeft(s)) {
    int value = NextParam(s);
    if (value < 0) value = 0;
    a = Render(a, static_cast<unsigned>(value) & 0xFF);  // mod 256 of a value from 0 up
  }
  con.attribute = a;
}

// SCP - save cursor position
void SaveCursor(kit::Console& con, Interpreter& s) {
  s.savedColumn = static_cast<uint16_t>(kit::CursorColumn(con));
  s.savedRow = static_cast<uint16_t>(kit::CursorRow(con));
}

// RCP - restore cursor position; nothing before the first save.
void RestoreCursor(kit::Console& con, Interpreter& s) {
  if (s.savedColumn != 0 && s.savedRow != 0) kit::GoToCell(con, s.savedColumn, s.savedRow);
}

using Handler = void (*)(kit::Console&, Interpreter&);

struct SequenceRow {
  uint8_t final;
  Handler handler;
};

// The final characters the device knows, case-sensitive; the lower-case f is not one of them.
constexpr SequenceRow kSequences[] = {
    {'A', CursorUp},       {'B', CursorDown},      {'C', CursorForward},
    {'D', CursorBack},     {'F', CursorPosition},  {'H', CursorPosition},
    {'J', EraseDisplay},   {'K', EraseLine},       {'m', SelectRendition},
    {'s', SaveCursor},     {'u', RestoreCursor},
};

// What a byte does inside a sequence: a final character's handler, or collect, or break off.
constexpr std::array<Handler, 128> MakeFinalTable() {
  std::array<Handler, 128> table{};
  for (const SequenceRow& row : kSequences) table[row.final] = row.handler;
  return table;
}
constexpr std::array<Handler, 128> kFinalTable = MakeFinalTable();

// A field of at most four digits that ends just before `end`, as a number: the word that ends
// with it holds its digits in the top bytes, the rest are masked off and read as leading zeros,
// and the digits are combined in pairs.
inline unsigned ShortField(const uint8_t* end, unsigned length) {
  uint32_t four;
  std::memcpy(&four, end - 4, 4);
  const uint32_t keep = static_cast<uint32_t>(0xFFFFFFFF00000000ull >> (8 * length));
  const uint32_t digits = (four & keep) - (0x30303030u & keep);
  const uint32_t pairs = (digits * 10 + (digits >> 8)) & 0x00FF00FF;  // the two pairs, high one first
  return (pairs * (100u << 16 | 1u)) >> 16;  // the high pair times 100 plus the low one
}

#if defined(__SSE2__)
// The sequence whose ESC [ ends just before `from`, carried out in one go when its parameter
// text and final are all in this call's characters, the text is under 16 characters, every
// field read has at most four digits, and the final is m or C: what the collector and the
// handler would do, read straight from the characters. Returns where the next character is, or 0 when
// the sequence is left to the collector. Short fields are never cut or capped, and the text
// never reaches the 255 the collector holds, so none of its limits come into play.
[[gnu::always_inline]] inline size_t QuickSequence(kit::Console& con, const uint8_t* chars, size_t from,
                                                   size_t count) {
  // Sixteen characters are classified at once: those from `from` on, or near the end the last
  // sixteen, with the ones before `from` shifted out. Fields are read as the four bytes that end
  // them, which the ESC [ and one more byte before `from` keep inside the characters.
  if (count < 16 || from < 4) return 0;
  const size_t available = count - from;
  const size_t shift = 16 - std::min<size_t>(available, 16);
  const uint8_t* const text = chars + from;
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text - shift));
  const __m128i offset = _mm_sub_epi8(v, _mm_set1_epi8('0'));
  const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
  const __m128i semicolon = _mm_cmpeq_epi8(v, _mm_set1_epi8(';'));
  const unsigned semicolons = static_cast<unsigned>(_mm_movemask_epi8(semicolon)) >> shift;
  const unsigned params = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(digit, semicolon))) >> shift;
  const unsigned length = static_cast<unsigned>(std::countr_zero(~params));  // 16 when all are
  if (length >= available || length >= 16) return 0;
  const uint8_t final = text[length];
  if (final != 'm' && final != 'C') return 0;
  const unsigned inText = (1u << length) - 1;
  // Where each field NextParam would take ends; a semicolon at the very end opens none.
  unsigned ends = (semicolons & inText) | (1u << length);
  if (length == 0 || text[length - 1] == ';') ends &= inText;
  if (final == 'm') {
    if (ends == 0) {
      kit::ResetAttribute(con);
    } else {
      uint8_t a = con.attribute;
      unsigned start = 0;
      do {
        const unsigned end = static_cast<unsigned>(std::countr_zero(ends));
        if (end - start > 4) return 0;  // nothing is changed before the attribute is stored
        ends &= ends - 1;
        a = Render(a, ShortField(text + end, end - start) & 0xFF);
        start = end + 1;
      } while (ends != 0);
      con.attribute = a;
    }
  } else {
    // Only the first field is read; the others may be anything.
    const unsigned end = static_cast<unsigned>(std::countr_zero(ends | (1u << length)));
    if (end > 4) return 0;
    const int n = ends == 0 ? 0 : static_cast<int>(ShortField(text + end, end));
    MoveForward(con, (n < 1 ? 1 : n) & 0xFF);
  }
  return from + length + 1;
}
#endif

#if defined(__SSE2__)
// Outside any sequence and not after an ESC, the tokens art is mostly made of, while 16
// characters are left: a run of glyphs that needs no wrap, then an m or C sequence or a CR LF,
// and so on. Whether a run or a sequence follows a sequence is anybody's guess, so the run is
// always stored, empty or not: an empty one writes the cells back as they were. Every token
// ends in the character that becomes the previous one. Returns where the first character left
// to the general loop is.
[[gnu::always_inline]] inline size_t GroundRun(kit::Console& con, const uint8_t* chars, size_t i, size_t count) {
  while (count - i >= 16) {
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(sixteen, _mm_set1_epi8(0x1F)), sixteen);
    const unsigned below = static_cast<unsigned>(_mm_movemask_epi8(control));
    const unsigned n = static_cast<unsigned>(std::countr_zero(below | 0x10000u));  // 16: the run goes on
    if (!PutShortRun(con, sixteen, n)) return i;
    i += n;
    if (n == 16 || count - i < 16) continue;
    if (chars[i] == kEsc && chars[i + 1] == '[') {
      const size_t next = QuickSequence(con, chars, i + 2, count);
      if (next == 0) return i;
      i = next;
    } else if (chars[i] == '\r' && chars[i + 1] == '\n') {
      CarriageReturn(con);  // CR
      LineFeed(con);        // LF
      i += 2;
    } else {
      return i;
    }
  }
  return i;
}
#endif

void InSequence(kit::Console& con, Interpreter& s, uint8_t ch) {
  if (ch < 128 && kFinalTable[ch] != nullptr) {
    kFinalTable[ch](con, s);
    s.inSequence = false;
  } else if ((ch >= '0' && ch <= '9') || ch == ';') {
    // The 256th parameter character abandons the sequence and goes with it.
    if (s.paramLength < 255) {
      CollectParam(s, ch);
    } else {
      s.inSequence = false;
    }
  } else {
    // Anything else breaks the sequence off and is lost: ?, =, f, E, control characters, ESC.
    s.inSequence = false;
  }
}

void ControlChar(kit::Console& con, Interpreter& s, uint8_t ch) {
  switch (ch) {
    case 0x07:  // BEL
      kit::ToneOn(con, 440);
      kit::WaitMs(con, 100);
      kit::ToneOff(con);
      return;
    case 0x08:  // BS
      BackSpace(con);
      return;
    case 0x0A:  // LF
      LineFeed(con);
      return;
    case 0x0C:  // FF - clear the window
      kit::ClearScreen(con);
      return;
    case 0x0D:  // CR
      CarriageReturn(con);
      return;
    case kEsc:  // waits for its [; only the ESC before another ESC shows
      if (s.prevChar == kEsc) PutGlyph(con, kEsc);
      return;
    default:  // NUL, TAB and the rest are glyphs: there are no tab stops
      PutGlyph(con, ch);
      return;
  }
}

}  // namespace

void InterpretOther(kit::Console& con, Interpreter& s, uint8_t ch) {
  if (s.inSequence) {
    InSequence(con, s, ch);
  } else if (ch < 0x20) {
    ControlChar(con, s, ch);
  } else if (s.prevChar != kEsc) {
    PutGlyph(con, ch);
  } else if (ch == '[') {
    OpenSequence(s);
  } else {
    PutGlyph(con, kEsc);
    PutGlyph(con, ch);
  }
  s.prevChar = ch;
}

void InterpretChars(kit::Console& con, Interpreter& s, const uint8_t* chars, size_t count) {
  size_t i = 0;
  while (i < count) {
#if defined(__SSE2__)
    if (!s.inSequence && s.prevChar != kEsc) {
      if (const size_t from = i; (i = GroundRun(con, chars, i, count)) != from) {
        s.prevChar = chars[i - 1];
        if (i == count) break;
      }
    }
#endif
    if (s.inSequence) {
      // Parameter characters, up to the 255 the text holds: CollectParam, with the open field
      // kept in a register and no branch on which character it is. The character after them
      // ends the sequence, breaks it off or (the 256th) abandons it.
      unsigned field = s.fieldIndex;
      uint32_t value = s.fields[field];
      const size_t start = i;
      const size_t limit = std::min(count, i + (255u - s.paramLength));
      while (i < limit) {
        const uint8_t c = chars[i];
        if (!kParamChar[c]) break;
        ++i;
        // A semicolon closes the field and opens the next at 0; a digit adds to the field. Both
        // are worked out and one is kept by masks, since which comes next is anybody's guess.
        const uint32_t semicolon = c == ';';
        const uint32_t keep = 0u - semicolon;  // all ones after a semicolon
        const uint64_t next = uint64_t{value} * 10 + (c - '0');
        const uint32_t more = next > kFieldTooBig ? kFieldTooBig : static_cast<uint32_t>(next);
        s.fields[field] = (value & keep) | (more & ~keep);
        field += semicolon;
        value = more & ~keep;
      }
      s.fields[field] = value;
      s.fieldIndex = static_cast<uint8_t>(field);
      s.paramLength = static_cast<uint8_t>(s.paramLength + (i - start));
      if (i > start) s.fieldCount = static_cast<uint16_t>(chars[i - 1] == ';' ? field : field + 1);
      if (i > start) s.prevChar = chars[i - 1];
      if (i < count) {
        const uint8_t c = chars[i++];
        // The two commonest finals by far, colours and cursor forward over empty space, are
        // called directly, so they can be inlined.
        if (c == 'm') {
          SelectRendition(con, s);
          s.inSequence = false;
          s.prevChar = c;
        } else if (c == 'C') {
          CursorForward(con, s);
          s.inSequence = false;
          s.prevChar = c;
        } else if (c < 128 && kFinalTable[c] != nullptr) {
          kFinalTable[c](con, s);
          s.inSequence = false;
          s.prevChar = c;
        } else {
          InterpretOther(con, s, c);
        }
      }
    } else if (chars[i] >= 0x20 && s.prevChar != kEsc) {
      // Outside a sequence and not after an ESC, a byte from 20h up is a glyph, and so is every
      // such byte after it.
      size_t end = RunOfGlyphsEnds(chars, i + 1, count);
      PutGlyphs(con, chars + i, end - i);
      s.prevChar = chars[end - 1];
      i = end;
    } else {
      // A control character, or the character after an ESC. The ESC that waits and the [ that
      // opens a sequence are the common ones, and mostly come together.
      const uint8_t c = chars[i++];
      if (c == kEsc && s.prevChar != kEsc) {
        s.prevChar = c;
        if (i < count && chars[i] == '[') {
          ++i;
#if defined(__SSE2__)
          if (const size_t next = QuickSequence(con, chars, i, count); next != 0) {
            s.prevChar = chars[next - 1];
            i = next;
            continue;
          }
#endif
          OpenSequence(s);
          s.prevChar = '[';
        }
      } else if (c == '[' && s.prevChar == kEsc) {
        OpenSequence(s);
        s.prevChar = c;
      } else {
        InterpretOther(con, s, c);
      }
    }
  }
}

}  // namespace ansi
