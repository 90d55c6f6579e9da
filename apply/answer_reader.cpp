#include "apply/answer_reader.h"

#include "kit/program_end.h"

namespace apply {
namespace {

constexpr uint8_t kBackspace = 8, kEnter = 13, kCtrlP = 16, kEscape = 27;

void EraseLast(kit::Console& con, kit::CountedString<255>& working, int startColumn) {
  // The console's backspace stops at column 1, so there the dot lands under the cursor's old
  // place and the second backspace brings it back.
  kit::ConsoleWrite(con, kBackspace);
  kit::ConsoleWrite(con, kAnswerDot);
  kit::ConsoleWrite(con, kBackspace);
  if (!working.Empty()) working.Erase(working.Length() - 1, 1);
  if (kit::CursorColumn(con) <= startColumn) kit::GoToCell(con, startColumn, kit::CursorRow(con));
}

[[noreturn]] void Abort(kit::Console& con) {
  kit::ConsoleWrite(con, " -- Aborting");
  kit::ConsoleWriteLine(con);
  kit::GoToCell(con, 1, 21);
  kit::EndProgram(0);
}

}  // namespace

void ReadAnswer(kit::Console& con, kit::CountedString<255>& answer, uint8_t maxLength) {
  kit::CountedString<255> working;
  kit::GoToCell(con, 1, kAnswerRow);
  const int startColumn = kit::CursorColumn(con);
  for (;;) {
    const uint8_t key = kit::ReadKeyByte(con);
    if (key == kEnter) break;
    if (key >= 32) {
      if (working.Length() < maxLength) {
        kit::ConsoleWrite(con, key);
        working.Append(key);
      }
    } else if (key == kBackspace) {
      EraseLast(con, working, startColumn);
    } else if (key == kEscape) {
      Abort(con);
    } else if (key == kCtrlP) {
      const uint8_t colour = kit::ReadKeyByte(con);
      if (colour >= '1' && colour <= '9') kit::SetForeground(con, static_cast<uint8_t>(colour - '0'));
    }
    // Every other control byte is dropped, the zero before an extended key's scan code included.
  }
  answer = working;
}

}  // namespace apply
