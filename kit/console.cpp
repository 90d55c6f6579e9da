/*
 * Implements the text console on the emulated PC. Every write goes through the BIOS cursor, which
 * is first pulled inside the window, and every cell store uses the shared screen writer with one
 * snow-sync mode. Keys come from the BIOS buffer: an extended key reads as 0 and then its scan
 * code. With breakCheck on, a pending Ctrl-Break ends the program with 255 at the next key read or
 * written character. InitConsole must fill the Console before any other call here.
 */
#include "kit/console.h"

#include "kit/screen_writer.h"

#include "pc/keyboard.h"
#include "pc/program_end.h"
#include "pc/regs.h"
#include "pc/speaker.h"
#include "pc/timer.h"
#include "pc/video_bios.h"

namespace kit {
namespace {

constexpr SnowSync kSync = SnowSync::RetraceStart;

// The BIOS cursor, kept inside the window: a program may have put it anywhere through INT 10h,
// and a write there must still land on the screen.
void WindowCursor(Console& con, uint8_t& x, uint8_t& y) {
  pc::BiosGetCursor(*con.pc, x, y);
  ClampToWindow(WindowOf(con), x, y);
}

// Ctrl-Break with the break check on: flush the keys, show ^C and end with 255.
void CheckBreak(Console& con) {
  pc::Machine& m = *con.pc;
  if (!con.breakCheck || !m.breakPending) return;
  // Cleared before ^C is written because ConsoleWrite calls CheckBreak again, and a still-pending
  // break would recurse.
  m.breakPending = false;
  pc::KeyBufferClear(m);
  con.pendingScan = 0;
  // A held error would silence ^C, or turn it into a run-time error under Auto, so it is dropped
  // first.
  con.heldError = 0;
  ConsoleWrite(con, "^C");
  ConsoleWriteLine(con);
  throw pc::ProgramEnd{255};
}

}  // namespace

void InitConsole(Console& con, pc::Machine& m) {
  con = Console{};
  con.pc = &m;
  pc::Regs r{};
  r.ah = 0x0F;  // INT 10h AH=0Fh: current mode
  pc::Int10(m, r);
  // Modes 0 to 3 and 7 are kept as they are; any other mode is replaced by mode 3.
  if (r.al > 3 && r.al != 7) {
    r = pc::Regs{};
    r.ax(0x0003);  // INT 10h AH=00h: 80x25 colour text
    pc::Int10(m, r);
  }
  // The right edge follows the BIOS column count, so a 40-column mode gives windowRight 39.
  con.windowRight = static_cast<uint8_t>(pc::BiosColumns(m) - 1);
  con.windowBottom = pc::kScreenRows - 1;
  uint8_t x = 0, y = 0;
  WindowCursor(con, x, y);
  // The blink bit is masked off the attribute under the cursor; for example, 0x87 gives 0x07.
  con.startAttribute = CellAddress(m, x, y)[1] & 0x7F;
  con.attribute = con.startAttribute;
  con.breakCheck = true;
  con.snow = DisplaySnows(m);
}

bool SetWindow(Console& con, int left, int top, int right, int bottom) {
  // The arguments are 1-based; for example, (1,1,80,25) on an 80-column screen is accepted and
  // stored as 0..79 and 0..24.
  if (left < 1 || top < 1 || left > right || top > bottom || right > pc::BiosColumns(*con.pc) ||
      bottom > pc::kScreenRows)
    return false;
  con.windowLeft = static_cast<uint8_t>(left - 1);
  con.windowTop = static_cast<uint8_t>(top - 1);
  con.windowRight = static_cast<uint8_t>(right - 1);
  con.windowBottom = static_cast<uint8_t>(bottom - 1);
  return true;
}

void ClearScreen(Console& con) {
  for (int y = con.windowTop; y <= con.windowBottom; ++y) FillRow(con, y, con.windowLeft, con.windowRight, kSync);
  pc::BiosSetCursor(*con.pc, con.windowLeft, con.windowTop);
}

void ClearToLineEnd(Console& con) {
  uint8_t x = 0, y = 0;
  WindowCursor(con, x, y);
  FillRow(con, y, x, con.windowRight, kSync);
}

void GoToCell(Console& con, int column, int row) {
  const int x = con.windowLeft + column - 1;
  const int y = con.windowTop + row - 1;
  // A position outside the window is ignored and the cursor stays where it is; column 0 is one
  // such case.
  if (column < 1 || row < 1 || x > con.windowRight || y > con.windowBottom) return;
  pc::BiosSetCursor(*con.pc, static_cast<uint8_t>(x), static_cast<uint8_t>(y));
}

int CursorColumn(Console& con) {
  uint8_t x = 0, y = 0;
  pc::BiosGetCursor(*con.pc, x, y);
  // The cursor is read without clamping, so one put outside the window through INT 10h can give 0
  // or a negative column.
  return x - con.windowLeft + 1;
}

int CursorRow(Console& con) {
  uint8_t x = 0, y = 0;
  pc::BiosGetCursor(*con.pc, x, y);
  return y - con.windowTop + 1;
}

void SetForeground(Console& con, uint8_t colour) {
  // The background bits are kept, the low nibble takes the colour and blink is cleared. A colour
  // above 15 sets blink: 129 gives foreground 1 with blink.
  con.attribute = static_cast<uint8_t>((con.attribute & 0x70) | (colour & 0x0F));
  if (colour > 0x0F) con.attribute |= 0x80;
}

void SetBackground(Console& con, uint8_t colour) {
  // Only three colour bits reach bits 4-6, so blink and the foreground survive; a background of 9
  // acts as 1.
  con.attribute = static_cast<uint8_t>((con.attribute & 0x8F) | ((colour & 0x07) << 4));
}

void ResetAttribute(Console& con) { con.attribute = con.startAttribute; }

void WaitMs(Console& con, unsigned ms) { pc::WaitMs(*con.pc, ms); }

uint64_t ClockMs(Console& con) { return pc::NowMs(*con.pc); }

void WaitUntilMs(Console& con, uint64_t until) { pc::WaitUntilMs(*con.pc, until); }

void ToneOn(Console& con, uint16_t hz) {
  // A frequency of 18 Hz or less is ignored and leaves the speaker as it was.
  if (hz > 18) pc::SpeakerOn(*con.pc, hz);
}

void ToneOff(Console& con) { pc::SpeakerOff(*con.pc); }

bool KeyWaiting(Console& con) { return con.pendingScan != 0 || pc::BiosKeyAvailable(*con.pc); }

uint8_t ReadKeyByte(Console& con) {
  CheckBreak(con);
  if (con.pendingScan != 0) {
    const uint8_t scan = con.pendingScan;
    con.pendingScan = 0;
    return scan;
  }
  const uint16_t word = pc::BiosReadKey(*con.pc);
  // Checked again because a break may be flagged while BiosReadKey waits.
  CheckBreak(con);
  if (word == 0) {  // Ctrl-Break's word, with the break check off
    con.pc->breakPending = false;
    return 3;
  }
  const uint8_t ch = static_cast<uint8_t>(word);
  // A zero low byte marks an extended key: 0 is returned now, and the high byte comes on the next
  // call.
  if (ch == 0) con.pendingScan = static_cast<uint8_t>(word >> 8);
  return ch;
}

void ConsoleWrite(Console& con, uint8_t ch) {
  CheckBreak(con);
  if (con.heldError != 0) {
    // A held error silences the stream; under the automatic check the write reports it.
    if (con.outputCheck == IoCheck::Auto) RunError(con, con.heldError, "ConsoleOutput");
    return;
  }
  pc::Machine& m = *con.pc;
  uint8_t x = 0, y = 0;
  WindowCursor(con, x, y);
  switch (ch) {
    case 0x07:  // BEL: a short tone
      // BEL stores nothing and returns before the cursor is written back.
      pc::SpeakerOn(m, 800);
      pc::SpeakerOff(m);
      return;
    case 0x08:  // BS: left, nothing erased
      if (x > con.windowLeft) --x;
      break;
    case 0x0A:  // LF
      y = LineDown(con, WindowOf(con), y, kSync);
      break;
    case 0x0D:  // CR
      x = con.windowLeft;
      break;
    default:
      StoreCell(con, CellAddress(m, x, y), ch, con.attribute, kSync);
      Advance(con, WindowOf(con), x, y, kSync);
  }
  // The clamped or moved cursor is written back, so a cursor that started outside the window ends
  // inside it.
  pc::BiosSetCursor(m, x, y);
}

void ConsoleWrite(Console& con, std::string_view text) {
  for (char c : text) ConsoleWrite(con, static_cast<uint8_t>(c));
}

void ConsoleWriteNumber(Console& con, long value) {
  char digits[24];
  int n = 0;
  const bool negative = value < 0;
  // The negation is done in unsigned arithmetic so that LONG_MIN stays in range.
  unsigned long v = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (negative) ConsoleWrite(con, '-');
  while (n > 0) ConsoleWrite(con, static_cast<uint8_t>(digits[--n]));
}

void ConsoleWriteLine(Console& con) {
  ConsoleWrite(con, '\r');
  ConsoleWrite(con, '\n');
}

void RunError(Console& con, uint16_t code, std::string_view where) {
  // Cleared first so that the message is not silenced or turned into a second RunError.
  con.heldError = 0;
  ConsoleWrite(con, "Runtime error ");
  ConsoleWriteNumber(con, code);
  ConsoleWrite(con, " at ");
  ConsoleWrite(con, where);
  ConsoleWrite(con, ".");
  ConsoleWriteLine(con);
  throw pc::ProgramEnd{code};
}

}  // namespace kit
