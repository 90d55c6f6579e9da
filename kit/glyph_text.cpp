/*
 * Writes text one byte at a time through the console. The four bytes the console would act on are
 * handled differently: a blank is written to advance the cursor, and then the byte's own glyph is
 * stored in the cell that blank took.
 */
#include "kit/glyph_text.h"

#include <cstdint>

#include "kit/direct_screen.h"

namespace kit {

void WriteGlyphs(Console& con, const VideoState& video, std::string_view text) {
  for (char c : text) {
    const uint8_t ch = static_cast<uint8_t>(c);
    if (ch != 0x07 && ch != 0x08 && ch != 0x0A && ch != 0x0D) {
      ConsoleWrite(con, ch);
      continue;
    }
    // This is read before the blank is written, because that write moves the cursor.
    const int column = CursorColumn(con), row = CursorRow(con);
    ConsoleWrite(con, ' ');  // moves on, wrapping, as the glyph would
    PutText(*con.pc, video, static_cast<uint8_t>(column), static_cast<uint8_t>(row), con.attribute,
            std::string_view(&c, 1));
  }
}

}  // namespace kit
