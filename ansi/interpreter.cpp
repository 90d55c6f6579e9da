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

// The sequences' handlers -----------------------------------------------------------------------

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

// The parser ------------------------------------------------------------------------------------
//
// Three states, read from the interpreter record's own fields: in a sequence (inSequence), after
// an ESC (prevChar), or neither (ground). Each state's table says what every byte does there and
// which state follows; InterpretChar takes one byte through them. The shorter paths of
// InterpretChars below read some bytes straight, and the rows they rely on are checked against
// these tables when this file compiles.

enum class State : uint8_t { Ground, Escape, Sequence };

enum class Act : uint8_t {
  Glyph,           // shown (PutGlyph)
  Bell,            // a tone of 440 Hz for 100 ms
  BackSpace,       // left, or to the end of the row above; nothing erased
  LineFeed,        // down, the column kept
  FormFeed,        // the window cleared
  CarriageReturn,  // to the window's left column
  Wait,            // an ESC: nothing yet
  ShowEscape,      // an ESC after an ESC: the earlier one shown, this one waits
  EscapeAndGlyph,  // the waiting ESC shown, then the byte
  Open,            // ESC [: a sequence with an empty parameter text
  Collect,         // a digit or semicolon onto the parameter text
  Final,           // the sequence's final: its handler runs
  Drop,            // the sequence broken off; the byte is lost
};

struct Transition {
  uint8_t first, last;  // a range of bytes; a later row overrides an earlier one
  Act act;
  State next;
};

constexpr Transition kGroundRows[] = {
    {0x00, 0xFF, Act::Glyph, State::Ground},  // NUL, TAB and the other controls too: no tab stops
    {0x07, 0x07, Act::Bell, State::Ground},
    {0x08, 0x08, Act::BackSpace, State::Ground},
    {0x0A, 0x0A, Act::LineFeed, State::Ground},
    {0x0C, 0x0C, Act::FormFeed, State::Ground},
    {0x0D, 0x0D, Act::CarriageReturn, State::Ground},
    {kEsc, kEsc, Act::Wait, State::Escape},
};

// After an ESC: the ground rows, then these over them. A control character other than ESC acts
// as in the ground state, and the ESC before it is dropped; of n ESCs in a row the last waits.
constexpr Transition kEscapeRows[] = {
    {0x20, 0xFF, Act::EscapeAndGlyph, State::Ground},
    {'[', '[', Act::Open, State::Sequence},
    {kEsc, kEsc, Act::ShowEscape, State::Escape},
};

// In a sequence: the finals of kFinals are added over these. Anything else breaks the sequence
// off and is lost: ?, =, f, E, control characters, and an ESC, which as the previous character
// then waits for a [ of its own.
constexpr Transition kSequenceRows[] = {
    {0x00, 0xFF, Act::Drop, State::Ground},
    {'0', '9', Act::Collect, State::Sequence},
    {';', ';', Act::Collect, State::Sequence},
    {kEsc, kEsc, Act::Drop, State::Escape},
};

enum class Final : uint8_t {
  None,
  CursorUp,
  CursorDown,
  CursorForward,
  CursorBack,
  CursorPosition,
  EraseDisplay,
  EraseLine,
  SelectRendition,
  SaveCursor,
  RestoreCursor,
};

struct FinalRow {
  uint8_t final;
  Final handler;
};

// The final characters the device knows, sorted and case-sensitive; the lower-case f is not one
// of them.
constexpr FinalRow kFinals[] = {
    {'A', Final::CursorUp},       {'B', Final::CursorDown},      {'C', Final::CursorForward},
    {'D', Final::CursorBack},     {'F', Final::CursorPosition},  {'H', Final::CursorPosition},
    {'J', Final::EraseDisplay},   {'K', Final::EraseLine},       {'m', Final::SelectRendition},
    {'s', Final::SaveCursor},     {'u', Final::RestoreCursor},
};

// One state's rows spread over the 256 bytes, for a lookup per byte.
struct Step {
  Act act;
  State next;
  Final final;
};
using StepTable = std::array<Step, 256>;

constexpr StepTable Spread(StepTable table, const auto& rows) {
  for (const Transition& t : rows)
    for (int c = t.first; c <= t.last; ++c) table[c] = {t.act, t.next, Final::None};
  return table;
}

constexpr StepTable MakeSequenceSteps() {
  StepTable table = Spread(StepTable{}, kSequenceRows);
  for (const FinalRow& f : kFinals) table[f.final] = {Act::Final, State::Ground, f.handler};
  return table;
}

constexpr std::array<StepTable, 3> kSteps = {
    Spread(StepTable{}, kGroundRows),
    Spread(Spread(StepTable{}, kGroundRows), kEscapeRows),
    MakeSequenceSteps(),
};

constexpr const Step& StepFor(State state, uint8_t ch) { return kSteps[static_cast<size_t>(state)][ch]; }

// Where the parser stands: no field of its own, so the record keeps what it has always said.
inline State StateOf(const Interpreter& s) {
  if (s.inSequence) return State::Sequence;
  return s.prevChar == kEsc ? State::Escape : State::Ground;
}

// The previous character is the only trace of an ESC, so the tables must go to the escape state
// exactly after an ESC.
constexpr bool EscapeFollowsOnlyEsc() {
  for (const StepTable& table : kSteps)
    for (int c = 0; c < 256; ++c)
      if ((table[c].next == State::Escape) != (c == kEsc)) return false;
  return true;
}
static_assert(EscapeFollowsOnlyEsc());

constexpr bool Sorted() {
  for (size_t i = 1; i < std::size(kFinals); ++i)
    if (kFinals[i - 1].final >= kFinals[i].final) return false;
  return true;
}
static_assert(Sorted(), "kFinals is kept sorted by its final character");

// ESC [: an empty parameter text.
void OpenSequence(Interpreter& s) {
  s.paramLength = 0;
  s.fields[0] = 0;
  s.fieldIndex = 0;
  s.fieldCount = 0;
  s.fieldsRead = 0;
}

// A digit or semicolon onto the parameter text, with the open field's number and value held
// apart: a semicolon closes the field and opens the next at 0; a digit adds to the field, held at
// kFieldTooBig. Both are worked out and one is kept by masks, since which comes next is anybody's
// guess. The field's value is in `fields` only once the caller stores `value` back.
[[gnu::always_inline]] inline void CollectParam(uint32_t* fields, unsigned& field, uint32_t& value, uint8_t c) {
  const uint32_t semicolon = c == ';';
  const uint32_t keep = 0u - semicolon;  // all ones after a semicolon
  const uint64_t next = uint64_t{value} * 10 + (c - '0');
  const uint32_t more = next > kFieldTooBig ? kFieldTooBig : static_cast<uint32_t>(next);
  fields[field] = (value & keep) | (more & ~keep);
  field += semicolon;
  value = more & ~keep;
}

// How many fields NextParam can take once `last` was collected: a semicolon at the very end
// opens none.
inline uint16_t FieldCount(unsigned field, uint8_t last) {
  return static_cast<uint16_t>(last == ';' ? field : field + 1);
}

// The 256th parameter character abandons the sequence and goes with it.
void Collect(Interpreter& s, uint8_t c) {
  if (s.paramLength == 255) {
    s.inSequence = false;
    return;
  }
  unsigned field = s.fieldIndex;
  uint32_t value = s.fields[field];
  CollectParam(s.fields.data(), field, value, c);
  s.fields[field] = value;
  s.fieldIndex = static_cast<uint8_t>(field);
  s.fieldCount = FieldCount(field, c);
  ++s.paramLength;
}

void Bell(kit::Console& con) {
  kit::ToneOn(con, 440);
  kit::WaitMs(con, 100);
  kit::ToneOff(con);
}

// The handlers of the rarer finals.
[[gnu::noinline]] void RunOtherFinal(kit::Console& con, Interpreter& s, Final f) {
  switch (f) {
    case Final::None: return;
    case Final::CursorUp: CursorUp(con, s); return;
    case Final::CursorDown: CursorDown(con, s); return;
    case Final::CursorForward: CursorForward(con, s); return;
    case Final::CursorBack: CursorBack(con, s); return;
    case Final::CursorPosition: CursorPosition(con, s); return;
    case Final::EraseDisplay: EraseDisplay(con, s); return;
    case Final::EraseLine: EraseLine(con, s); return;
    case Final::SelectRendition: SelectRendition(con, s); return;
    case Final::SaveCursor: SaveCursor(con, s); return;
    case Final::RestoreCursor: RestoreCursor(con, s); return;
  }
}

// A final's handler. Colours and cursor forward over empty space are the commonest by far, and
// are tested for first and inline, where the processor predicts them well.
[[gnu::always_inline]] inline void RunFinal(kit::Console& con, Interpreter& s, Final f) {
  if (f == Final::SelectRendition) {
    SelectRendition(con, s);
  } else if (f == Final::CursorForward) {
    CursorForward(con, s);
  } else {
    RunOtherFinal(con, s, f);
  }
}

// The actions other than the commonest ones.
[[gnu::noinline]] void CarryOther(kit::Console& con, Interpreter& s, uint8_t ch, Act act) {
  switch (act) {
    case Act::Glyph: PutGlyph(con, ch); return;
    case Act::Bell: Bell(con); return;
    case Act::BackSpace: BackSpace(con); return;
    case Act::LineFeed: LineFeed(con); return;
    case Act::FormFeed: kit::ClearScreen(con); return;
    case Act::CarriageReturn: CarriageReturn(con); return;
    case Act::Wait: return;
    case Act::ShowEscape: PutGlyph(con, kEsc); return;
    case Act::EscapeAndGlyph:
      PutGlyph(con, kEsc);
      PutGlyph(con, ch);
      return;
    case Act::Open: OpenSequence(s); return;
    case Act::Collect: Collect(s, ch); return;
    case Act::Final: return;
    case Act::Drop: return;
  }
}

// What one byte does, as its state's table says, and the state after it. The actions the
// general path meets most in art (a final, an ESC, the [ after it, a glyph) are tested for first
// rather than dispatched through a jump, whose target the processor guesses worse.
[[gnu::always_inline]] inline void Carry(kit::Console& con, Interpreter& s, uint8_t ch, const Step& step) {
  s.inSequence = step.next == State::Sequence;
  const Act act = step.act;
  if (act == Act::Final) {
    RunFinal(con, s, step.final);
  } else if (act == Act::Wait) {
  } else if (act == Act::Open) {
    OpenSequence(s);
  } else if (act == Act::Glyph) {
    PutGlyph(con, ch);
  } else {
    CarryOther(con, s, ch, act);
  }
  s.prevChar = ch;
}

// The shorter paths --------------------------------------------------------------------------------

// What they rely on: in the ground state every byte from 20h up is a glyph; the parameter
// characters are the digits and the semicolon; ESC [ opens a sequence; CR and LF are the
// carriage return and line feed.
constexpr bool GlyphsFrom20h() {
  for (int c = 0x20; c < 256; ++c)
    if (const Step& step = StepFor(State::Ground, static_cast<uint8_t>(c)); step.act != Act::Glyph || step.next != State::Ground)
      return false;
  return true;
}
static_assert(GlyphsFrom20h());

constexpr bool CollectsDigitsAndSemicolon() {
  for (int c = 0; c < 256; ++c)
    if ((StepFor(State::Sequence, static_cast<uint8_t>(c)).act == Act::Collect) != ((c >= '0' && c <= '9') || c == ';'))
      return false;
  return true;
}
static_assert(CollectsDigitsAndSemicolon());

static_assert(StepFor(State::Ground, kEsc).act == Act::Wait && StepFor(State::Escape, '[').act == Act::Open);
static_assert(StepFor(State::Ground, '\r').act == Act::CarriageReturn && StepFor(State::Ground, '\n').act == Act::LineFeed);

// The characters a sequence collects, as the sequence state's table says.
constexpr std::array<bool, 256> MakeParamChars() {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = StepFor(State::Sequence, static_cast<uint8_t>(c)).act == Act::Collect;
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
// field read has at most four digits, and the final is SGR's or CUF's: what the collector and the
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
  const Final final = StepFor(State::Sequence, text[length]).final;
  if (final != Final::SelectRendition && final != Final::CursorForward) return 0;
  const unsigned inText = (1u << length) - 1;
  // Where each field NextParam would take ends; a semicolon at the very end opens none.
  unsigned ends = (semicolons & inText) | (1u << length);
  if (length == 0 || text[length - 1] == ';') ends &= inText;
  if (final == Final::SelectRendition) {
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
    if (chars[i] == kEsc && chars[i + 1] == '[') {  // ESC [, read straight
      const size_t next = QuickSequence(con, chars, i + 2, count);
      if (next == 0) return i;
      i = next;
    } else if (chars[i] == '\r' && chars[i + 1] == '\n') {
      CarriageReturn(con);
      LineFeed(con);
      i += 2;
    } else {
      return i;
    }
  }
  return i;
}
#endif

// The parameter characters from `i` on, up to the 255 the text holds, with the open field kept
// in a register. Returns where the first other character is.
[[gnu::always_inline]] inline size_t CollectRun(Interpreter& s, const uint8_t* chars, size_t i, size_t count) {
  unsigned field = s.fieldIndex;
  uint32_t value = s.fields[field];
  const size_t start = i;
  const size_t limit = std::min(count, i + (255u - s.paramLength));
  while (i < limit && kParamChar[chars[i]]) CollectParam(s.fields.data(), field, value, chars[i++]);
  if (i == start) return i;
  s.fields[field] = value;
  s.fieldIndex = static_cast<uint8_t>(field);
  s.paramLength = static_cast<uint8_t>(s.paramLength + (i - start));
  s.fieldCount = FieldCount(field, chars[i - 1]);
  s.prevChar = chars[i - 1];
  return i;
}

// One character through its state's table.
[[gnu::always_inline]] inline void Interpret(kit::Console& con, Interpreter& s, uint8_t ch) {
  Carry(con, s, ch, StepFor(StateOf(s), ch));
}

}  // namespace

void InterpretChar(kit::Console& con, Interpreter& s, uint8_t ch) { Interpret(con, s, ch); }

void InterpretChars(kit::Console& con, Interpreter& s, const uint8_t* chars, size_t count) {
  if (count == 1) {
    // One character per write, as the viewer's file display makes them: the tables alone.
    InterpretChar(con, s, chars[0]);
    return;
  }
  size_t i = 0;
  while (i < count) {
    if (s.inSequence) {
      // Parameter characters, then the one after them: a final, or one that breaks the sequence
      // off or (the 256th) abandons it.
      i = CollectRun(s, chars, i, count);
      if (i == count) break;
      const uint8_t c = chars[i++];
      Carry(con, s, c, StepFor(State::Sequence, c));
      continue;
    }
    if (s.prevChar != kEsc) {
#if defined(__SSE2__)
      if (const size_t from = i; (i = GroundRun(con, chars, i, count)) != from) {
        s.prevChar = chars[i - 1];
        if (i == count) break;
      }
#endif
      if (chars[i] >= 0x20) {
        // A glyph, and so is every such byte after it.
        const size_t end = RunOfGlyphsEnds(chars, i + 1, count);
        PutGlyphs(con, chars + i, end - i);
        s.prevChar = chars[end - 1];
        i = end;
        continue;
      }
    }
    const uint8_t c = chars[i++];
    if (c == kEsc && s.prevChar != kEsc && i < count && chars[i] == '[') {
      // ESC [ in the ground state, read straight: the two steps at once.
      ++i;
      OpenSequence(s);
      s.inSequence = true;
      s.prevChar = '[';
    } else {
      Interpret(con, s, c);
    }
#if defined(__SSE2__)
    // Outside a sequence before, in one now: an ESC [ just opened it. When its characters are
    // all here, the commonest sequences go in one go.
    if (s.inSequence) {
      if (const size_t next = QuickSequence(con, chars, i, count); next != 0) {
        s.inSequence = false;
        s.prevChar = chars[next - 1];
        i = next;
      }
    }
#endif
  }
}

}  // namespace ansi
