// PCBoard (PCB): text whose colours are set by @X codes, "@X" and two hexadecimal digits,
// background then foreground (the attribute's two nibbles); "@CLS@" clears the screen and
// "@POS:n@" moves the cursor to column n of its row. Any other @ is text. CR goes to the start
// of the row, LF down a row; Ctrl-Z ends the text. The drawing is 80 columns wide and grows
// downward instead of scrolling, so nothing is lost off the top.
#include <cctype>

#include "shot/format_readers.h"

namespace shot {
namespace {

constexpr int kColumns = 80;
constexpr const char* kName = "PCBoard";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool StartsWithWord(std::string_view d, size_t at, std::string_view word) {
  if (d.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(d[at + i])) != word[i]) return false;
  return true;
}

}  // namespace

bool ReadPcBoard(const FormatInput& in, Canvas& c, std::string& error) {
  const std::string_view d = in.data;
  c.columns = kColumns;
  CursorGrid g{&c, 0, 0, 0x07, false, 0, 0};
  for (size_t at = 0; at < d.size();) {
    const char b = d[at];
    if (b == '\x1A') break;
    if (b == '@') {
      if (StartsWithWord(d, at, "@X") && d.size() - at >= 4 && HexDigit(d[at + 2]) >= 0 && HexDigit(d[at + 3]) >= 0) {
        g.attribute = static_cast<uint8_t>(HexDigit(d[at + 2]) << 4 | HexDigit(d[at + 3]));
        at += 4;
        continue;
      }
      if (StartsWithWord(d, at, "@CLS@")) {
        ClearGrid(g);
        at += 5;
        continue;
      }
      if (StartsWithWord(d, at, "@POS:")) {
        size_t end = at + 5;
        int column = 0;
        while (end < d.size() && end - at < 5 + 3 && std::isdigit(static_cast<unsigned char>(d[end])))
          column = column * 10 + (d[end++] - '0');
        if (end > at + 5 && end < d.size() && d[end] == '@') {
          // Columns count from 1; one past the edge stays at the edge.
          g.column = column < 1 ? 0 : column > kColumns ? kColumns - 1 : column - 1;
          at = end + 1;
          continue;
        }
      }
    }
    ++at;
    if (b == '\r') {
      g.column = 0;
    } else if (b == '\n') {
      ++g.row;  // the row is made when something is drawn on it
    } else if (!PutCell(g, static_cast<uint8_t>(b), kName, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace shot
