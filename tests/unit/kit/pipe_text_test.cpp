// Pipe-colour text and the key prompt.
#include <gtest/gtest.h>

#include "kit/text_file.h"
#include "kit/pipe_text.h"
#include "support/console_fixture.h"

namespace {

using support::EndCode;
using Pc = support::ConsolePc<>;

TEST(PipeText, ColourValues) {
  const std::pair<const char*, uint8_t> cases[] = {
      {"00", 0},  {"07", 7},  {"10", 10}, {"15", 15}, {"19", 19}, {"20", 11},
      {"25", 16}, {"99", 27}, {"1x", 10}, {" 5", 5},  {"ab", 0},  {"|1", 1},
  };
  for (const auto& [code, value] : cases)
    EXPECT_EQ(kit::PipeColour(code[0], code[1]), value) << code;
}

TEST(PipeText, CodesColourWhatFollowsAndAreNeverShown) {
  Pc p;
  p.con.attribute = 0x10;  // a blue background, which no code may change
  kit::GoToCell(p.con, 1, 2);
  kit::WritePipeText(p.con, "|15Net 1|07 ");
  EXPECT_EQ(support::ScreenRow(*p.m, 2).substr(0, 7), "Net 1  ");
  for (int column = 1; column <= 5; ++column) EXPECT_EQ(p.Attr(column, 2), 0x1F) << column;
  EXPECT_EQ(p.Attr(6, 2), 0x17);
  EXPECT_EQ(p.con.attribute, 0x17);
  EXPECT_EQ(p.Cursor(), std::make_pair(7, 2));
}

TEST(PipeText, CodesInARowAndAtTheEnds) {
  struct Case {
    const char* text;
    const char* shown;
    uint8_t lastAttr;   // of the last character shown
    uint8_t attribute;  // left set afterwards
  };
  const Case cases[] = {
      {"|07|08x", "x", 0x18, 0x18},
      {"|04|02", "", 0, 0x12},     // only codes: nothing written
      {"ab|03", "ab", 0x17, 0x13}, // a code at the end sets the colour after the text
      {"|20x", "x", 0x1B, 0x1B},   // 11, not 20
      {"|16x", "x", 0x90, 0x90},   // 0 with blink
      // A bar at or next to the end shows nothing more; characters beyond the text count 0.
      {"ab|", "ab", 0x17, 0x10},
      {"ab|1", "ab", 0x17, 0x1A},
      {"|9", "", 0, 0x92},         // 9 + 9 + 0 = 18: colour 2 with blink
      {"", "", 0, 0x17},
      {"|||x", "x", 0x10, 0x10},   // a bar as a digit counts 0
  };
  for (const Case& c : cases) {
    Pc p;
    p.con.attribute = 0x17;
    kit::GoToCell(p.con, 1, 1);
    kit::WritePipeText(p.con, c.text);
    const std::string shown(c.shown);
    EXPECT_EQ(p.Row(1), shown) << c.text;
    EXPECT_EQ(p.Cursor(), std::make_pair(int(shown.size()) + 1, 1)) << c.text;
    if (!shown.empty()) {
      EXPECT_EQ(p.Attr(int(shown.size()), 1), c.lastAttr) << c.text;
    }
    EXPECT_EQ(p.con.attribute, c.attribute) << c.text;
  }
}

TEST(PipeText, TheBackgroundNeverChangesWhateverTheCodes) {
  Pc p;
  for (uint8_t background = 0; background < 8; ++background) {
    for (int value = 0; value < 100; ++value) {
      p.con.attribute = static_cast<uint8_t>(background << 4);
      const char code[] = {'|', char('0' + value / 10), char('0' + value % 10), 0};
      kit::WritePipeText(p.con, code);
      EXPECT_EQ((p.con.attribute >> 4) & 7, background) << code;
    }
  }
}

TEST(PipeText, AFailedWriteEndsTheProgramThroughTheAutomaticCheck) {
  Pc p;
  kit::TextFile file{};
  kit::OpenText(p.con, file, "/nonexistent-dir/x", kit::IoCheck::Off);  // error 3 now held
  EXPECT_EQ(EndCode([&] { kit::WritePipeText(p.con, "|07abc"); }), 3);
  EXPECT_EQ(p.Row(1), "Runtime error 3 at ConsoleOutput.");
}

TEST(PromptAnyKey, ShowsThePromptWaitsForOneKeyAndRemovesIt) {
  Pc p;
  p.host.recordFrames = true;
  p.con.attribute = 0x1E;
  kit::GoToCell(p.con, 30, 10);
  p.host.Type("\r");
  kit::PromptAnyKey(p.con);

  ASSERT_EQ(p.host.frames.size(), 1u);  // the screen while it waited
  const auto& frame = p.host.frames[0];
  const std::string prompt = "Hit ANY key to continue..";
  for (size_t i = 0; i < prompt.size(); ++i) {
    EXPECT_EQ(frame[(23 * 80 + i) * 2], uint8_t(prompt[i])) << i;
    EXPECT_EQ(frame[(23 * 80 + i) * 2 + 1], (i == 4 || i == 6) ? 0x18 : 0x17) << i;
  }
  EXPECT_EQ(frame[(23 * 80 + prompt.size()) * 2], ' ');

  EXPECT_EQ(support::ScreenRow(*p.m, 24), std::string(80, ' '));
  EXPECT_EQ(p.Attr(1, 24), 0x17);  // cleared in the colour the prompt left
  EXPECT_EQ(p.Attr(80, 24), 0x17);
  EXPECT_EQ(p.con.attribute, 0x17);
  EXPECT_EQ(p.Cursor(), std::make_pair(1, 24));
  EXPECT_TRUE(p.host.ScriptDone());
}

TEST(PromptAnyKey, AnExtendedKeyIsTakenWhole) {
  Pc p;
  p.host.Key(0x4800);  // Up
  p.host.Type("k");
  kit::PromptAnyKey(p.con);
  EXPECT_FALSE(kit::KeyWaiting(p.con) && p.con.pendingScan != 0);
  EXPECT_EQ(kit::ReadKeyByte(p.con), 'k');
}

TEST(PromptAnyKey, CtrlBreakWithTheBreakCheckOnEndsWith255) {
  Pc p;
  p.host.Break();
  EXPECT_EQ(EndCode([&] { kit::PromptAnyKey(p.con); }), 255);
  EXPECT_EQ(p.Row(24), "Hit ANY key to continue..^C");
  EXPECT_EQ(p.Cursor(), std::make_pair(1, 25));
}

}  // namespace
