/*
 * Writes the two closing rows: the upload line with the board's number coloured one character at a
 * time by PhoneColour, and the password line in quotes. Both values are cut to their room first,
 * so the cursor stays on its row.
 */
#include "apply/closing_notice.h"

#include <algorithm>
#include <string_view>

#include "kit/glyph_text.h"
#include "kit/pipe_text.h"

namespace apply {
namespace {

// A value no longer than room is kept whole; with room 38, a 40-character number keeps its first
// 38.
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
  // Each character gets its own colour before it is written, so separators and digits differ.
  for (const char& ch : Cut(settings.boardPhone, kBoardPhoneRoom)) {
    kit::SetForeground(con, PhoneColour(static_cast<uint8_t>(ch)));
    kit::WriteGlyphs(con, video, std::string_view(&ch, 1));
  }

  kit::GoToCell(con, 1, 9);
  kit::WritePipeText(con, "|11[|03NUP|11] |15- ");
  kit::ConsoleWrite(con, '"');
  kit::WriteGlyphs(con, video, Cut(settings.password, kPasswordRoom));
  kit::ConsoleWrite(con, '"');
}

}  // namespace apply
