// The device's rules as a table: bytes written to AnsiOutput on a fresh screen (blank in 0Fh,
// cursor 1,1, attribute 0Fh, normal attribute 07h), then the cursor, the attribute and every cell.
// Cells a row does not list must still be blank in `rest`, so a stray store fails the row too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/device_fixture.h"

namespace {

using support::DevicePc;

// One run of expected cells, read row-major from a 1-based column and row. Control and high bytes
// in `text` are stored as glyphs, so they appear here as the byte itself. A run that is longer
// than the rest of its row carries on into the next row, because the index at 428 is linear.
struct Cells {
  int column, row;
  std::string text;  // consecutive cells on one row, all in one attribute
  int attribute;
};

// One table row. The fields after `cells` have defaults, so most rows stop at `cells`. A row that
// needs `before` must still list `cells`, even as `{}`, so it can reach the defaults in order.
// Example: "2m clears intensity" starts from 4Fh and ends at 47h.
struct Case {
  const char* name;
  std::string input;
  int column, row;            // cursor afterwards, 1-based
  int attribute;              // current attribute afterwards
  std::vector<Cells> cells;
  // Matches the fresh screen's 0Fh, so rows that leave it out start from the fixture's state.
  int before = 0x0F;          // current attribute before the input
  int normal = 0x07;          // StartAttribute
  // FF and 2J clear in the current attribute. After 44m, the 0Fh attribute gets a blue background
  // and becomes 1Fh, which is why those rows set `rest` to 0x1F.
  int rest = 0x0F;            // attribute of every blank cell not listed
};

// Takes an int count so that table rows can pass literals and loop values without casts.
std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// gtest builds one test per element and names each one with CaseName. That makes every name unique
// only if no two names differ just in punctuation.
std::vector<Case> Cases() {
  // The expectations encode the rules' arithmetic. Take "the 256th parameter character abandons":
  // of 300 ones, 255 are kept as parameters and the next ends the sequence unseen. The remaining
  // 44 ones and the m print as glyphs, leaving the cursor at column 46. Likewise, "300A is 44"
  // follows from 300 mod 256 = 44, which clamps row 5 to row 1.
  return {
      // Plain glyphs and control characters.
      {"glyphs advance", "AB", 3, 1, 0x0F, {{1, 1, "AB", 0x0F}}},
      {"tab is a glyph", "\tX", 3, 1, 0x0F, {{1, 1, "\tX", 0x0F}}},
      {"nul is a glyph", std::string("\0Y", 2), 3, 1, 0x0F, {{1, 1, std::string("\0Y", 2), 0x0F}}},
      {"other controls are glyphs", "\x01\x1A\x1F", 4, 1, 0x0F, {{1, 1, "\x01\x1A\x1F", 0x0F}}},
      {"high bytes are glyphs", "\xDB\xB0\xFF", 4, 1, 0x0F, {{1, 1, "\xDB\xB0\xFF", 0x0F}}},
      {"CR to column 1", "AB\r", 1, 1, 0x0F, {{1, 1, "AB", 0x0F}}},
      {"CR in column 1 does nothing", "\r", 1, 1, 0x0F, {}},
      {"LF keeps the column", "AB\n", 3, 2, 0x0F, {{1, 1, "AB", 0x0F}}},
      {"BS moves left, erases nothing", "AB\b", 2, 1, 0x0F, {{1, 1, "AB", 0x0F}}},
      {"BS at the top-left does nothing", "\b", 1, 1, 0x0F, {}},
      {"BS at column 1 goes to the row above's end", "\x1B[3;1H\b", 80, 2, 0x0F, {}},
      {"FF clears the window and homes", "\x1B[44mAB\x0C", 1, 1, 0x1F, {}, 0x0F, 0x07, 0x1F},
      {"wrap is immediate", "\x1B[3;80HZ", 1, 4, 0x0F, {{80, 3, "Z", 0x0F}}},

      // ESC outside a sequence.
      {"ESC ESC[1m: one ESC glyph, then intense", "\x1B\x1B[1mX", 3, 1, 0x0F,
       {{1, 1, "\x1B", 0x07}, {2, 1, "X", 0x0F}}, 0x07},
      {"ESC x shows both", "\x1BxY", 4, 1, 0x0F, {{1, 1, "\x1BxY", 0x0F}}},
      {"ESC then a high byte shows both", "\x1B\xDB", 3, 1, 0x0F, {{1, 1, "\x1B\xDB", 0x0F}}},
      {"ESC CR: carriage return only", "AB\x1B\r", 1, 1, 0x0F, {{1, 1, "AB", 0x0F}}},
      {"ESC NUL: the NUL shows, the ESC does not", std::string("\x1B\0", 2), 2, 1, 0x0F,
       {{1, 1, std::string("\0", 1), 0x0F}}},
      {"three ESCs: two glyphs, the last one waits", "\x1B\x1B\x1B[1mX", 4, 1, 0x0F,
       {{1, 1, "\x1B\x1B", 0x07}, {3, 1, "X", 0x0F}}, 0x07},
      {"ESC breaking off a sequence opens a new one", "\x1B[12\x1B[1mX", 2, 1, 0x0F, {{1, 1, "X", 0x0F}},
       0x07},

      // Sequences broken off.
      {"?: breaks off, 25l shows", "\x1B[?25l", 4, 1, 0x0F, {{1, 1, "25l", 0x0F}}},
      {"lower-case f is not final", "\x1B[5;10f", 1, 1, 0x0F, {}},
      {"E, G and I are dropped", "\x1B[2E\x1B[5G\x1B[3I", 1, 1, 0x0F, {}},
      {"CR inside a sequence is dropped", "AB\x1B[1\r", 3, 1, 0x0F, {{1, 1, "AB", 0x0F}}},
      {"LF inside a sequence is dropped", "\x1B[1\nX", 2, 1, 0x0F, {{1, 1, "X", 0x0F}}},
      {"255 parameter characters still make a sequence", "\x1B[" + Repeat('0', 254) + "1m", 1, 1, 0x0F, {},
       0x07},
      {"the 256th parameter character abandons", "\x1B[" + Repeat('1', 300) + "m", 46, 1, 0x0F,
       {{1, 1, Repeat('1', 44) + "m", 0x0F}}},
      {"semicolons count towards the 255", "\x1B[" + Repeat(';', 256) + "1m", 3, 1, 0x0F, {{1, 1, "1m", 0x0F}}},

      // Cursor movement: n below 1 is 1, the distance is n mod 256, clamped to the window.
      {"A moves up", "\x1B[5;5H\x1B[A", 5, 4, 0x0F, {}},
      {"0A moves one up", "\x1B[5;5H\x1B[0A", 5, 4, 0x0F, {}},
      {"3A", "\x1B[5;5H\x1B[3A", 5, 2, 0x0F, {}},
      {"256A does not move", "\x1B[5;5H\x1B[256A", 5, 5, 0x0F, {}},
      {"257A moves one", "\x1B[5;5H\x1B[257A", 5, 4, 0x0F, {}},
      {"65535A reads -1, moves one", "\x1B[5;5H\x1B[65535A", 5, 4, 0x0F, {}},
      {"over 2147483647 reads 0, moves one", "\x1B[5;5H\x1B[2147483648A", 5, 4, 0x0F, {}},
      {"A on the top row stays", "\x1B[1;5H\x1B[A", 5, 1, 0x0F, {}},
      {"300A is 44, clamped to the top", "\x1B[5;5H\x1B[300A", 5, 1, 0x0F, {}},
      {"B moves down", "\x1B[5;5H\x1B[2B", 5, 7, 0x0F, {}},
      {"B clamps to the bottom", "\x1B[5;5H\x1B[255B", 5, 25, 0x0F, {}},
      {"C moves right", "\x1B[5;5H\x1B[10C", 15, 5, 0x0F, {}},
      {"C clamps to the right edge", "\x1B[5;5H\x1B[200C", 80, 5, 0x0F, {}},
      {"D moves left", "\x1B[5;5H\x1B[3D", 2, 5, 0x0F, {}},
      {"D clamps to the left edge", "\x1B[5;5H\x1B[99D", 1, 5, 0x0F, {}},
      {"D reads only its first field", "\x1B[5;5H\x1B[2;9D", 3, 5, 0x0F, {}},
      {"10;20H", "\x1B[10;20H", 20, 10, 0x0F, {}},
      {"H homes", "\x1B[10;20H\x1B[H", 1, 1, 0x0F, {}},
      {"F acts like H", "\x1B[7;3F", 3, 7, 0x0F, {}},
      {"30;90H leaves the cursor", "\x1B[10;20H\x1B[30;90H", 20, 10, 0x0F, {}},
      {"1;81H leaves the cursor", "\x1B[10;20H\x1B[1;81H", 20, 10, 0x0F, {}},
      {"empty row field reads as 1", "\x1B[10;20H\x1B[;5H", 5, 1, 0x0F, {}},
      {"0;0H homes", "\x1B[10;20H\x1B[0;0H", 1, 1, 0x0F, {}},
      {"256;3H: row 0 after the cut, ignored", "\x1B[10;20H\x1B[256;3H", 20, 10, 0x0F, {}},
      {"257;3H: row 1 after the cut", "\x1B[10;20H\x1B[257;3H", 3, 1, 0x0F, {}},
      {"-1 (65535) reads below 1", "\x1B[10;20H\x1B[65535;65535H", 1, 1, 0x0F, {}},
      {"u before any s does nothing", "\x1B[5;5H\x1B[u", 5, 5, 0x0F, {}},
      {"s then u", "\x1B[3;7H\x1B[s\x1B[20;40H\x1B[u", 7, 3, 0x0F, {}},

      // Erasing.
      {"2J clears and homes", "AB\x1B[44m\x1B[5;5H\x1B[2J", 1, 1, 0x1F, {}, 0x0F, 0x07, 0x1F},
      {"J does nothing", "AB\x1B[J", 3, 1, 0x0F, {{1, 1, "AB", 0x0F}}},
      {"0J does nothing", "AB\x1B[0J", 3, 1, 0x0F, {{1, 1, "AB", 0x0F}}},
      {"1J does nothing", "AB\x1B[1J", 3, 1, 0x0F, {{1, 1, "AB", 0x0F}}},
      {"K clears to the right edge", "ABCD\x1B[3D\x1B[41m\x1B[K", 2, 1, 0x4F,
       {{1, 1, "A", 0x0F}, {2, 1, Repeat(' ', 79), 0x4F}}},
      {"1K is K", "ABCD\x1B[3D\x1B[41m\x1B[1K", 2, 1, 0x4F, {{1, 1, "A", 0x0F}, {2, 1, Repeat(' ', 79), 0x4F}}},
      {"2K is K", "ABCD\x1B[3D\x1B[41m\x1B[2K", 2, 1, 0x4F, {{1, 1, "A", 0x0F}, {2, 1, Repeat(' ', 79), 0x4F}}},

      // Graphic rendition on the console's attribute.
      {"m gives the normal attribute", "\x1B[mX", 2, 1, 0x1E, {{1, 1, "X", 0x1E}}, 0x4F, 0x1E},
      {"0m gives 07h", "\x1B[0mX", 2, 1, 0x07, {{1, 1, "X", 0x07}}, 0x4F, 0x1E},
      {"1;m is intensity only", "\x1B[1;m", 1, 1, 0x0F, {}, 0x07},
      {";1m is 0 then 1", "\x1B[;1m", 1, 1, 0x0F, {}, 0x4A},
      {"2m clears intensity", "\x1B[2m", 1, 1, 0x47, {}, 0x4F},
      {"5m blinks", "\x1B[5m", 1, 1, 0x8F, {}},
      {"6m blinks", "\x1B[6m", 1, 1, 0x8F, {}},
      {"7m on 1Eh", "\x1B[7m", 1, 1, 0x69, {}, 0x1E},
      {"7m twice", "\x1B[7;7m", 1, 1, 0x1E, {}, 0x1E},
      {"7m keeps blink and intensity in place", "\x1B[7m", 1, 1, 0xC9, {}, 0x9C},
      {"8m on 1Eh", "\x1B[8m", 1, 1, 0x11, {}, 0x1E},
      {"8m drops blink", "\x1B[8m", 1, 1, 0x44, {}, 0xCE},
      {"31;44m on 07h", "\x1B[31;44m", 1, 1, 0x14, {}, 0x07},
      {"colour map, foreground", "\x1B[33m", 1, 1, 0x06, {}, 0x00},
      {"colour map, background", "\x1B[46m", 1, 1, 0x30, {}, 0x00},
      {"foreground keeps intensity and blink", "\x1B[34m", 1, 1, 0xF9, {}, 0xFF},
      {"background keeps blink", "\x1B[40m", 1, 1, 0x8F, {}, 0xFF},
      {"256m acts as 0", "\x1B[256m", 1, 1, 0x07, {}, 0x4F},
      {"257m acts as 1", "\x1B[257m", 1, 1, 0x4F, {}, 0x47},
      {"negative reads as 0", "\x1B[65535m", 1, 1, 0x07, {}, 0x4F},
      {"286m is 30", "\x1B[286m", 1, 1, 0x40, {}, 0x47},
      {"others ignored", "\x1B[3;4;9;38;39;48;49;90m", 1, 1, 0x4F, {}, 0x4F},
      {"an empty middle field reads as 0", "\x1B[1;;m", 1, 1, 0x07, {}, 0x47},
      {"trailing semicolon adds nothing", "\x1B[0;1;m", 1, 1, 0x0F, {}, 0x47},
      {"fields in order", "\x1B[1;0;32;41m", 1, 1, 0x42, {}},

      // Scrolling inside the window.
      {"glyph in the bottom-right cell scrolls", "\x1B[2;1HA\x1B[25;80HZ", 1, 25, 0x0F,
       {{1, 1, "A", 0x0F}, {80, 24, "Z", 0x0F}}},
      {"LF on the bottom row scrolls, cursor stays", "\x1B[2;1HA\x1B[25;10H\n", 10, 25, 0x0F, {{1, 1, "A", 0x0F}}},
      {"scroll blanks the new row in the current attribute", "\x1B[25;1HB\x1B[45m\n", 2, 25, 0x5F,
       {{1, 24, "B", 0x0F}, {1, 25, Repeat(' ', 80), 0x5F}}},
      {"the top row leaves", "T\x1B[25;1H\n", 1, 25, 0x0F, {}},
  };
}

// gtest finds this overload by argument-dependent lookup. Failure messages then show the case's
// name instead of a byte dump of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Empty fixture; TEST_P and INSTANTIATE_TEST_SUITE_P need a TestWithParam class to bind the Case
// parameter to.
class DeviceTable : public ::testing::TestWithParam<Case> {};

// Each case gets a fresh DevicePc, so no cursor, attribute or interpreter state carries over
// between rows.
TEST_P(DeviceTable, CursorAttributeAndCells) {
  const Case& c = GetParam();
  DevicePc pc;
  // Both attributes are set before writing. An empty m reads `startAttribute`; for example, "m
  // gives the normal attribute" starts at 4Fh with a normal of 1Eh and ends at 1Eh.
  pc.con.attribute = static_cast<uint8_t>(c.before);
  pc.con.startAttribute = static_cast<uint8_t>(c.normal);
  pc.Write(c.input);

  // Column and Row are 1-based, as the table's cursor fields are.
  EXPECT_EQ(pc.Column(), c.column);
  EXPECT_EQ(pc.Row(), c.row);
  // The attribute is printed in hex so it can be compared directly with the table's 0x values.
  EXPECT_EQ(pc.con.attribute, c.attribute) << std::hex << int{pc.con.attribute};

  // Expected screen: blanks in `rest`, then the listed runs.
  std::vector<int> chars(2000, ' '), attributes(2000, c.rest);
  // The listed runs are painted over an all-blank screen in `rest`. Example: {80, 3, "Z"} lands at
  // index (3 - 1) * 80 + 80 - 1 = 239.
  for (const Cells& run : c.cells)
    for (size_t i = 0; i < run.text.size(); ++i) {
      const size_t at = (run.row - 1) * 80 + run.column - 1 + i;
      // The byte goes through uint8_t so that a high byte such as DBh compares as 219, the same as
      // the uint8_t cell does; a signed char would give a negative value.
      chars[at] = static_cast<uint8_t>(run.text[i]);
      attributes[at] = run.attribute;
    }
  // ADD_FAILURE does not stop the test, and the count caps the report at five cells. One misplaced
  // scroll would otherwise list up to 2000 failures.
  int wrong = 0;
  for (int at = 0; at < 2000 && wrong < 5; ++at) {
    // Row-major position `at` is turned back into the fixture's 1-based column and row.
    const uint8_t* cell = pc.Cell(at % 80 + 1, at / 80 + 1);
    if (cell[0] != chars[at] || cell[1] != attributes[at]) {
      ++wrong;
      // Characters go out as numbers, because many cells hold control or high bytes that would not
      // print readably.
      ADD_FAILURE() << "cell " << at % 80 + 1 << "," << at / 80 + 1 << ": got " << int{cell[0]} << "/" << std::hex
                    << int{cell[1]} << std::dec << ", expected " << chars[at] << "/" << std::hex << attributes[at];
    }
  }
}

// gtest accepts only letters, digits and underscores in parameter names. Every other character
// becomes '_', so "CR to column 1" becomes "CR_to_column_1".
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

// Each case runs as Rules/DeviceTable.CursorAttributeAndCells/<name>, with ValuesIn taking the
// vector that Cases returns.
INSTANTIATE_TEST_SUITE_P(Rules, DeviceTable, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
