#include "apply/closing_notice.h"

#include <algorithm>
#include <string_view>

#include "kit/direct_screen.h"
#include "kit/pipe_text.h"

namespace apply {
namespace {

// Stores one character as a glyph at the cursor and moves the cursor on: a value from the
// environment may hold CR, LF, BS or BEL, which the console would act on.
void WriteGlyph(kit::Console& con, const kit::VideoState& video, uint8_t ch) {
  const int column = kit::CursorColumn(con), row = kit::CursorRow(con);
  const char glyph = static_cast<char>(ch);
  kit::PutText(*con.pc, video, static_cast<uint8_t>(column), static_cast<uint8_t>(row),
               con.attribute, std::string_view(&glyph, 1));
  kit::GoToCell(con, column + 1, row);
}

std::string_view Cut(const kit::CountedString<255>& value, size_t room) {
  const std::string_view text = value.View();
  return text.substr(0, std::min(text.size(), room));
}

}  // namespace

uint8_t PhoneColour(uint8_t ch) {
  if (ch >= '0' && ch <= '9') return 15;
  if (ch == '-' || ch == '.' || ch == '/' || ch == ' ') return 8;
  return 7;
}

void WriteClosingNotice(kit::Console& con, const kit::VideoState& video,
                        const FormSettings& settings) {
  kit::GoToCell(con, 1, 8);
  kit::WritePipeText(con, "|15Done.. Please Upload It Now To |08G|07l|15oom|08P|07i|15t -");
  kit::ConsoleWrite(con, ' ');
  for (uint8_t ch : Cut(settings.boardPhone, kBoardPhoneRoom)) {
    kit::SetForeground(con, PhoneColour(ch));
    WriteGlyph(con, video, ch);
  }

  kit::GoToCell(con, 1, 9);
  kit::WritePipeText(con, "|11[|03NUP|11] |15- ");
  kit::ConsoleWrite(con, '"');
  for (uint8_t ch : Cut(settings.password, kPasswordRoom)) WriteGlyph(con, video, ch);
  kit::ConsoleWrite(con, '"');
}

}  // namespace apply
