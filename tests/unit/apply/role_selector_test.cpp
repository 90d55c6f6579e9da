// The role selector: its keys, its screen and the role bits it leaves.
#include <gtest/gtest.h>

#include <string>

#include "apply/application_record.h"
#include "apply/role_selector.h"
#include "apply_fixture.h"
#include "pc/scan_codes.h"

namespace {

using apply::RoleKey;
using apply_test::Pc;

// pc::key constants are 16-bit words with the scan code in the high byte. This keeps only that
// byte, which is what ClassifyRoleKey receives as its second byte for an extended key.
constexpr uint8_t Scan(uint16_t word) { return static_cast<uint8_t>(word >> 8); }

// Each case gives the two bytes a key read yields. An ordinary key has its character first and 0
// second. An extended key has 0 first and its scan code second. Arrows move, Enter (13) toggles,
// Esc (27) leaves, and other extended keys are ignored. Every other character beeps, including
// control codes and 255.
TEST(RoleKeys, EachKeyHasItsMeaning) {
  struct Case {
    uint8_t first, second;
    RoleKey key;
  };
  const Case cases[] = {
      {13, 0, RoleKey::kToggle},
      {27, 0, RoleKey::kLeave},
      {0, Scan(pc::key::kUp), RoleKey::kPrevious},
      {0, Scan(pc::key::kLeft), RoleKey::kPrevious},
      {0, Scan(pc::key::kDown), RoleKey::kNext},
      {0, Scan(pc::key::kRight), RoleKey::kNext},
      {0, Scan(pc::key::FunctionKey(1)), RoleKey::kIgnore},
      {0, Scan(pc::key::kHome), RoleKey::kIgnore},
      {0, Scan(pc::key::kPgDn), RoleKey::kIgnore},
      {'y', 0, RoleKey::kBeep},
      {'Y', 0, RoleKey::kBeep},
      {'5', 0, RoleKey::kBeep},
      {9, 0, RoleKey::kBeep},   // Tab
      {3, 0, RoleKey::kBeep},   // Ctrl-Break with the break check off
      {' ', 0, RoleKey::kBeep},
      {'H', 0, RoleKey::kBeep}, // the letter, not the Up key's scan code
      {255, 0, RoleKey::kBeep},
  };
  // Both bytes are printed as ints, so a failing case names its key rather than printing raw
  // characters.
  for (const Case& c : cases)
    EXPECT_EQ(apply::ClassifyRoleKey(c.first, c.second), c.key)
        << int(c.first) << "," << int(c.second);
}

// There are seven entries, indices 0 to 6. Previous from 0 wraps to 6 and Next from 6 wraps to 0.
// A key that is not a move returns the index unchanged.
TEST(RoleKeys, MovesWrapAtBothEnds) {
  EXPECT_EQ(apply::MoveRole(0, RoleKey::kPrevious), 6);
  EXPECT_EQ(apply::MoveRole(6, RoleKey::kNext), 0);
  EXPECT_EQ(apply::MoveRole(3, RoleKey::kPrevious), 2);
  EXPECT_EQ(apply::MoveRole(3, RoleKey::kNext), 4);
  EXPECT_EQ(apply::MoveRole(3, RoleKey::kToggle), 3);
}

// Each test queues its keys on host, ending with Escape, and then calls Run. SelectRoles writes
// the chosen bits into record.
struct Selector : Pc {
  apply::ApplicationRecord record{};
  void Run() { apply::SelectRoles(con, record); }
  // The entry's name shows at its place, in attribute over exactly its letters.
  void ExpectEntry(int index, uint8_t attribute) {
    const apply::RoleEntry& e = apply::kRoleTable[index];
    const std::string row = support::ScreenRow(*m, e.row);
    EXPECT_EQ(row.substr(e.column - 1, e.name.Length()), e.name.Str()) << "entry " << index;
    for (int c = 0; c < static_cast<int>(e.name.Length()); ++c)
      EXPECT_EQ(Attr(e.column + c, e.row), attribute) << "entry " << index << " letter " << c;
    EXPECT_NE(Attr(e.column + e.name.Length(), e.row), 0x1E) << "entry " << index << " after";
    EXPECT_NE(Attr(e.column - 1, e.row), 0x1E) << "entry " << index << " before";
  }
};

// Every row is filled with 79 '#' first. Cells the selector writes show its text or spaces, and
// cells it leaves keep their '#'. Escape comes at once, so no bit is set.
TEST(SelectRoles, DrawsTheListUnderItsRulesAndHighlightsTheFirst) {
  Selector s;
  for (int row = 1; row <= 25; ++row) {  // a full screen, as the form leaves it
    kit::GoToCell(s.con, 1, row);
    kit::ConsoleWrite(s.con, std::string(79, '#'));
  }
  kit::SetForeground(s.con, 7);
  s.host.Key(pc::key::kEscape);
  s.Run();
  EXPECT_EQ(s.record.Roles, 0);
  // Rows 11, 12 and 14 hold the entries. The expected row is 80 spaces with each name placed at
  // its column.
  for (int row : {11, 12, 14}) {
    std::string expected(80, ' ');
    for (const auto& e : apply::kRoleTable)
      if (e.row == row) expected.replace(e.column - 1, e.name.Length(), e.name.Str());
    EXPECT_EQ(support::ScreenRow(*s.m, row), expected) << "row " << row;
  }
  EXPECT_EQ(s.Row(10), std::string(79, '#')) << "the form's upper rule stays";
  // Rows 18 and 20 are rules of character 0xC4 in dark grey (0x08) across the 79 columns.
  for (int row : {18, 20}) {
    EXPECT_EQ(s.Row(row), std::string(79, '\xC4')) << "row " << row;
    EXPECT_EQ(s.Attr(1, row), 0x08);
  }
  // The help starts at column 22 (offset 21), so the first 21 columns keep the form's '#'.
  const std::string help = "Hit EnTeR to Toggle, ESC  to quit.";
  EXPECT_EQ(s.Row(19).substr(21, help.size()), help);
  EXPECT_EQ(s.Row(19).substr(0, 21), std::string(21, '#'));
  // "EnTeR" alternates attributes 0x02 and 0x0A over columns 26 to 30.
  const uint8_t enter[] = {0x02, 0x0A, 0x02, 0x0A, 0x02};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.Attr(26 + i, 19), enter[i]);
  EXPECT_EQ(s.Attr(22, 19), 0x0F);
  EXPECT_EQ(s.Attr(43, 19), 0x04);  // ESC
  EXPECT_EQ(s.Attr(47, 19), 0x0F);
  s.ExpectEntry(0, 0x1E);
  for (int i = 1; i < 7; ++i) s.ExpectEntry(i, 0x0F);
}

// The highlight moves 0 -> 6 (Up wraps), then 6 -> 0 (Down wraps), 0 -> 1 and back to 0. Enter
// ticks 6 and 1. The ticks are character 251 in column 20 of each entry's row: row 17 for entry 6,
// row 12 for entry 1, and row 11 for entry 0 stays blank.
TEST(SelectRoles, UpOnTheFirstGoesToTheLastAndDownOnTheLastToTheFirst) {
  Selector s;
  s.host.Key(pc::key::kUp);
  s.host.Key(pc::key::kEnter);  // ticks Distribution Site
  s.host.Key(pc::key::kDown);
  s.host.Key(pc::key::kRight);  // Right acts as Down
  s.host.Key(pc::key::kEnter);  // ticks VGA Artist
  s.host.Key(pc::key::kLeft);   // Left acts as Up: back on ANSi Artist
  s.host.Key(pc::key::kEscape);
  s.Run();
  EXPECT_EQ(s.record.Roles, apply::kDistributionSite | apply::kVgaArtist);
  s.ExpectEntry(0, 0x1E);
  for (int i = 1; i < 7; ++i) s.ExpectEntry(i, 0x0F);
  EXPECT_EQ(s.Char(20, 17), 251);
  EXPECT_EQ(s.Char(20, 12), 251);
  EXPECT_EQ(s.Char(20, 11), ' ');
  EXPECT_EQ(s.Attr(20, 17), 0x0F);
}

// Five Downs from 0 reach entry 5, Coder. Two Enters set and then clear its bit, which also erases
// its tick at column 20, row 16.
TEST(SelectRoles, EnterTwiceSetsAndClearsTheBit) {
  Selector s;
  for (int i = 0; i < 5; ++i) s.host.Key(pc::key::kDown);  // Coder
  s.host.Key(pc::key::kEnter);
  s.host.Key(pc::key::kEnter);
  s.host.Key(pc::key::kEscape);
  s.Run();
  EXPECT_EQ(s.record.Roles, 0);
  EXPECT_EQ(s.Char(20, 16), ' ');
  s.ExpectEntry(5, 0x1E);
}

// Entry 1 (VGA Artist) and entry 5 (Coder) are bits 1 and 5, so 2 + 32 = 34.
TEST(SelectRoles, VgaArtistAndCoderGiveThirtyFour) {
  Selector s;
  for (uint16_t w : {pc::key::kDown, pc::key::kEnter, pc::key::kDown, pc::key::kDown,
                     pc::key::kDown, pc::key::kDown, pc::key::kEnter, pc::key::kEscape})
    s.host.Key(w);
  s.Run();
  EXPECT_EQ(s.record.Roles, 34);
}

// 'y', '5', Tab and 'q' each ring once, which gives four bells. F1 and Home add none and move
// nothing.
TEST(SelectRoles, OtherKeysBeepAndOtherExtendedKeysAreSilent) {
  Selector s;
  s.host.Type("y5\tq");
  s.host.Key(pc::key::FunctionKey(1));
  s.host.Key(pc::key::kHome);
  s.host.Key(pc::key::kEscape);
  s.Run();
  EXPECT_EQ(s.Bells(), 4u);
  EXPECT_EQ(s.record.Roles, 0);
  s.ExpectEntry(0, 0x1E);
  for (int i = 1; i < 7; ++i) s.ExpectEntry(i, 0x0F);
}

}  // namespace
