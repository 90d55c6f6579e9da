// Avatar (AVT, level 0): text with binary commands for a terminal.
//   Ctrl-L         clear the screen; the attribute becomes 3 (cyan), the cursor goes home
//   Ctrl-Y c n     character c, n times
//   Ctrl-V Ctrl-A a  the attribute becomes a (bit 7 off: blinking has its own command)
//   Ctrl-V Ctrl-B  blinking on
//   Ctrl-V Ctrl-C/D/E/F  cursor up, down, left, right (stopping at the edges)
//   Ctrl-V Ctrl-G  clear to the end of the row
//   Ctrl-V Ctrl-H r c  cursor to row r, column c (from 1)
// CR goes to the start of the row, LF down a row; Ctrl-Z ends the text. Like PCBoard the
// drawing is 80 columns wide and grows downward, rows counted from the top of the drawing.
#include "shot/format_readers.h"

namespace shot {
namespace {

constexpr int kColumns = 80;
constexpr const char* kName = "Avatar";

}  // namespace

bool ReadAvatar(const FormatInput& in, Canvas& c, std::string& error) {
  const std::string_view d = in.data;
  c.columns = kColumns;
  CursorGrid g{&c, 0, 0, 0x03, false, 0, 0};
  const auto cutShort = [&] {
    error = "Avatar command is cut short";
    return false;
  };
  for (size_t at = 0; at < d.size();) {
    const uint8_t b = d[at++];
    switch (b) {
      case 0x1A: return true;
      case '\r': g.column = 0; continue;
      case '\n': ++g.row; continue;  // the row is made when something is drawn on it
      case 0x0C:
        ClearGrid(g);
        g.attribute = 0x03;
        continue;
      case 0x19: {
        if (d.size() - at < 2) return cutShort();
        const uint8_t ch = d[at], count = d[at + 1];
        at += 2;
        for (int i = 0; i < count; ++i)
          if (!PutCell(g, ch, kName, error)) return false;
        continue;
      }
      case 0x16: {
        if (d.size() - at < 1) return cutShort();
        const uint8_t command = d[at++];
        switch (command) {
          case 1:
            if (d.size() - at < 1) return cutShort();
            g.attribute = d[at++] & 0x7F;
            break;
          case 2: g.attribute |= 0x80; break;
          case 3: if (g.row > 0) --g.row; break;
          case 4: ++g.row; break;
          case 5: if (g.column > 0) --g.column; break;
          case 6: if (g.column < kColumns - 1) ++g.column; break;
          case 7:
            if (!ReachRow(g, g.row, kName, error)) return false;
            for (int x = g.column; x < kColumns; ++x) {
              const size_t cell = (static_cast<size_t>(g.row) * kColumns + x) * 2;
              c.cells[cell] = ' ';
              c.cells[cell + 1] = g.attribute;
            }
            break;
          case 8: {
            if (d.size() - at < 2) return cutShort();
            const int row = static_cast<uint8_t>(d[at]), column = static_cast<uint8_t>(d[at + 1]);
            at += 2;
            g.row = row < 1 ? 0 : row - 1;
            g.column = column < 1 ? 0 : column > kColumns ? kColumns - 1 : column - 1;
            break;
          }
          default: break;  // a later level's command: its arguments are unknown, the byte is skipped
        }
        continue;
      }
      default:
        if (!PutCell(g, b, kName, error)) return false;
    }
  }
  return true;
}

}  // namespace shot
