#include "kit/pipe_text.h"

namespace kit {
namespace {

uint8_t DigitValue(uint8_t c) { return (c >= '0' && c <= '9') ? static_cast<uint8_t>(c - '0') : 0; }

}  // namespace

uint8_t PipeColour(uint8_t c1, uint8_t c2) {
  const uint8_t d1 = DigitValue(c1), d2 = DigitValue(c2);
  return d1 == 0 ? d2 : static_cast<uint8_t>(d1 + 9 + d2);
}

void WritePipeText(Console& con, CountedString<255> text) {
  // The text is a private copy: codes are cut out of it as they are met. A bar in the last two
  // places reads its missing characters as blanks (colour 0 for those digits).
  size_t i = 0;
  while (i < text.Length()) {
    if (text[i] == '|') {
      const uint8_t c1 = i + 1 < text.Length() ? text[i + 1] : ' ';
      const uint8_t c2 = i + 2 < text.Length() ? text[i + 2] : ' ';
      SetForeground(con, PipeColour(c1, c2));
      text.Erase(i + 1, 2);
      text.Erase(i, 1);
    } else {
      ConsoleWrite(con, text[i]);
      ++i;
    }
  }
}

void PromptAnyKey(Console& con) {
  GoToCell(con, 1, 24);
  WritePipeText(con, "|07Hit |08A|07N|08Y|07 key to continue..");
  if (ReadKeyByte(con) == 0) ReadKeyByte(con);
  GoToCell(con, 1, 24);
  ClearToLineEnd(con);
}

}  // namespace kit
