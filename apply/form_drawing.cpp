/*
 * Draws the form's rules, resets the answer line that ReadAnswer types on, and reads one yes/no
 * key.
 */
#include "apply/form_drawing.h"

#include "apply/answer_reader.h"

namespace apply {

void DrawRule(kit::Console& con, uint8_t colour, uint8_t ch) {
  kit::SetForeground(con, colour);
  for (int i = 0; i < 79; ++i) kit::ConsoleWrite(con, ch);
}

void ResetAnswerArea(kit::Console& con, int column) {
  kit::SetForeground(con, 7);
  kit::GoToCell(con, 1, kAnswerRow);
  DrawRule(con, 7, kAnswerDot);
  kit::GoToCell(con, 1, 14);
  kit::ClearToLineEnd(con);
  kit::GoToCell(con, column, 14);
}

bool AskYesNo(kit::Console& con) {
  uint8_t key = kit::ReadKeyByte(con);
  // Only a to z are raised by 32, so y becomes Y; an extended key's zero reads as no.
  if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 32);
  kit::GoToCell(con, 1, kAnswerRow);
  const bool yes = key == 'Y';
  kit::ConsoleWrite(con, yes ? "Yes" : "No");
  kit::WaitMs(con, 100);
  return yes;
}

}  // namespace apply
