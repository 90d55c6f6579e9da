#include "ansi/interpreter.h"

#include <array>

#include "ansi/cell_output.h"

namespace ansi {
namespace {

constexpr uint8_t kEsc = 0x1B;

// NextParam. The text holds only digits and semicolons, as collected; the value saturates just
// above 2147483647 so that any longer field still reads as 0.
inline int16_t TakeField(Interpreter& s) {
  const unsigned length = s.paramText.length;
  unsigned at = s.paramRead;
  if (at >= length) return 0;
  const uint8_t* text = s.paramText.chars.data();
  constexpr uint64_t kTooBig = 2147483648u;
  uint64_t value = 0;
  const bool empty = text[at] == ';';
  for (; at < length && text[at] != ';'; ++at) {
    value = value * 10 + (text[at] - '0');
    if (value > kTooBig) value = kTooBig;
  }
  s.paramRead = static_cast<uint8_t>(at < length ? at + 1 : length);
  if (empty || value >= kTooBig) return 0;
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// Distance of a cursor move: below 1 counts as 1, and only the low byte moves, so 256 stays.
int MoveDistance(Interpreter& s) {
  int n = TakeField(s);
  if (n < 1) n = 1;
  return n % 256;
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
void CursorForward(kit::Console& con, Interpreter& s) {
  const int n = MoveDistance(s);
  uint16_t x = 0, y = 0;
  GetCursor(con, x, y);
  SetCursor(con, static_cast<uint16_t>(Clamp(x + n, con.windowLeft, con.windowRight)), y);
}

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
  int row = TakeField(s);
  int column = TakeField(s);
  if (row < 1) row = 1;
  if (column < 1) column = 1;
  kit::GoToCell(con, column % 256, row % 256);
}

// ED - erase display: only 2 clears (and homes); the files rely on ESC[J doing nothing.
void EraseDisplay(kit::Console& con, Interpreter& s) {
  if (TakeField(s) == 2) kit::ClearScreen(con);
}

// EL - erase line: always from the cursor to the right edge, whatever the fields say.
void EraseLine(kit::Console& con, Interpreter&) { kit::ClearToLineEnd(con); }

constexpr std::array<uint8_t, 8> kColourMap = {0, 4, 2, 6, 1, 5, 3, 7};

// SGR - select graphic rendition, on the console's own attribute.
void SelectRendition(kit::Console& con, Interpreter& s) {
  if (!ParamsLeft(s)) {
    kit::ResetAttribute(con);
    return;
  }
  while (ParamsLeft(s)) {
    int value = TakeField(s);
    if (value < 0) value = 0;
    const int code = value % 256;
    uint8_t a = con.attribute;
    if (code == 0) {
      a = 0x07;
    } else if (code == 1) {
      a |= 0x08;
    } else if (code == 2) {
      a &= 0xF7;
    } else if (code == 5 || code == 6) {
      a |= 0x80;
    } else if (code == 7) {
      a = static_cast<uint8_t>((a & 0x88) | ((a & 0x07) << 4) | ((a & 0x70) >> 4));
    } else if (code == 8) {
      a = static_cast<uint8_t>((a & 0x70) | ((a & 0x70) >> 4));
    } else if (code >= 30 && code <= 37) {
      a = static_cast<uint8_t>((a & 0xF8) | kColourMap[code - 30]);
    } else if (code >= 40 && code <= 47) {
      a = static_cast<uint8_t>((a & 0x8F) | (kColourMap[code - 40] << 4));
    }
    con.attribute = a;
  }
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

void InSequence(kit::Console& con, Interpreter& s, uint8_t ch) {
  if (ch < 128 && kFinalTable[ch] != nullptr) {
    kFinalTable[ch](con, s);
    s.inSequence = false;
  } else if ((ch >= '0' && ch <= '9') || ch == ';') {
    // The 256th parameter character abandons the sequence and goes with it.
    if (s.paramText.Length() < 255) {
      s.paramText.Append(ch);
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

int16_t NextParam(Interpreter& s) { return TakeField(s); }

void InterpretOther(kit::Console& con, Interpreter& s, uint8_t ch) {
  if (s.inSequence) {
    InSequence(con, s, ch);
  } else if (ch < 0x20) {
    ControlChar(con, s, ch);
  } else if (s.prevChar != kEsc) {
    PutGlyph(con, ch);
  } else if (ch == '[') {
    s.inSequence = true;
    s.paramText.Clear();
    s.paramRead = 0;
  } else {
    PutGlyph(con, kEsc);
    PutGlyph(con, ch);
  }
  s.prevChar = ch;
}

}  // namespace ansi

namespace ansi {

void InterpretChars(kit::Console& con, Interpreter& s, const uint8_t* chars, size_t count) {
  size_t i = 0;
  while (i < count) {
    if (!s.inSequence && s.prevChar != kEsc && chars[i] >= 0x20) {
      // Outside a sequence and after a glyph, every byte from 20h up is a glyph too.
      size_t end = i + 1;
      while (end < count && chars[end] >= 0x20) ++end;
      PutGlyphs(con, chars + i, end - i);
      s.prevChar = chars[end - 1];
      i = end;
    } else {
      InterpretChar(con, s, chars[i++]);
    }
  }
}

}  // namespace ansi
