#include "ansi/interpreter.h"

#include <array>

#include "ansi/cell_output.h"
#include "ansi/fast_paths.h"
#include "ansi/rendition.h"

namespace ansi {
namespace {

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
// which state follows; InterpretChar takes one byte through them. InterpretChars hands what it
// can to the shorter paths (fast_paths.cpp), which read some bytes straight; the rows they rely
// on are checked against these tables when this file compiles, at the end of the parser.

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

// What the shorter paths (fast_paths.h) take the tables to say --------------------------------------

constexpr bool GlyphsFromFirstGlyph() {
  for (int c = kFirstGlyph; c < 256; ++c)
    if (const Step& step = StepFor(State::Ground, static_cast<uint8_t>(c)); step.act != Act::Glyph || step.next != State::Ground)
      return false;
  return true;
}
static_assert(GlyphsFromFirstGlyph());

constexpr bool CollectsParamChars() {
  for (int c = 0; c < 256; ++c) {
    const Step& step = StepFor(State::Sequence, static_cast<uint8_t>(c));
    if ((step.act == Act::Collect) != IsParamChar(static_cast<uint8_t>(c))) return false;
    if (step.act == Act::Collect && step.next != State::Sequence) return false;
  }
  return true;
}
static_assert(CollectsParamChars());

static_assert(StepFor(State::Ground, kEsc).act == Act::Wait && StepFor(State::Escape, '[').act == Act::Open);
static_assert(StepFor(State::Ground, '\r').act == Act::CarriageReturn && StepFor(State::Ground, '\n').act == Act::LineFeed);
static_assert(StepFor(State::Sequence, kColourFinal).final == Final::SelectRendition);
static_assert(StepFor(State::Sequence, kForwardFinal).final == Final::CursorForward);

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
  // The shorter paths as far as they go, then one character through the tables, and again.
  size_t i = 0;
  while ((i = InterpretByShortPaths(con, s, chars, i, count)) < count) Interpret(con, s, chars[i++]);
}

}  // namespace ansi
