// The text console: 80x25 cells at the BIOS cursor, a current attribute, keys, a millisecond
// wait and the speaker. Coordinates are 1-based and relative to the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/console_state.h"
#include "kit/counted_string.h"
#include "pc/machine.h"

namespace kit {

// Start-up: a non-text display is set to 80x25 colour text; the window is the whole screen.
void InitConsole(Console& con, pc::Machine& m);

// The window as 1-based screen columns and rows, inclusive. A window that is inverted or reaches
// off the screen (the BIOS's columns, 25 rows) is refused: false, and the window stays. The cursor
// is left where it is; every write keeps it inside the window.
bool SetWindow(Console& con, int left, int top, int right, int bottom);

void ClearScreen(Console& con);
void ClearToLineEnd(Console& con);
void GoToCell(Console& con, int column, int row);
int CursorColumn(Console& con);
int CursorRow(Console& con);
void SetForeground(Console& con, uint8_t colour);
void SetBackground(Console& con, uint8_t colour);
void ResetAttribute(Console& con);

void WaitMs(Console& con, unsigned ms);
// The millisecond clock, and a wait until it reads at least `until`.
uint64_t ClockMs(Console& con);
void WaitUntilMs(Console& con, uint64_t until);
void ToneOn(Console& con, uint16_t hz);
void ToneOff(Console& con);

bool KeyWaiting(Console& con);
uint8_t ReadKeyByte(Console& con);

// ConsoleOutput, the standard output text stream.
void ConsoleWrite(Console& con, uint8_t ch);
void ConsoleWrite(Console& con, std::string_view text);
template <size_t N>
void ConsoleWrite(Console& con, const CountedString<N>& text) {
  ConsoleWrite(con, text.View());
}
void ConsoleWriteNumber(Console& con, long value);
void ConsoleWriteLine(Console& con);  // CR LF

// Reports "Runtime error N at WHERE." on the console and ends the program with N.
[[noreturn]] void RunError(Console& con, uint16_t code, std::string_view where);

}  // namespace kit
