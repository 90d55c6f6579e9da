// packinfo on the script host: three pages, one key each, and the screen it leaves behind.
#include <gtest/gtest.h>

#include <memory>

#include "info/info_pages.h"
#include "pc/program_end.h"
#include "pc/scan_codes.h"
#include "support/pc_fixture.h"

namespace {

const std::string kPrompt = "Hit ANY key to continue..";

using support::FrameRow;

struct InfoRun : support::Pc<> {
  int code = -1;

  InfoRun() { host.recordFrames = true; }
  void Go() {
    try {
      info::RunInfoPages(*m);
    } catch (const pc::ProgramEnd& end) {
      code = end.code;
    }
  }
};

bool IsRule(const std::array<uint8_t, pc::kScreenBytes>& frame, int row) {
  for (int c = 0; c < 80; ++c) {
    const int at = ((row - 1) * 80 + c) * 2;
    if (frame[at] != 196 || frame[at + 1] != 0x08) return false;
  }
  return true;
}

TEST(InfoPages, ThreeKeysShowThreePagesAndEndWithZero) {
  InfoRun run;
  run.host.Key(pc::key::kRight);  // an extended key counts as one press
  run.host.Type("x");
  run.host.Key(pc::key::kEnter);
  run.Go();
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(run.host.ScriptDone());

  // The screens shown while waiting: page 1, 2 and 3, each with the prompt on row 24.
  auto& frames = run.host.frames;
  ASSERT_EQ(frames.size(), 3u);
  for (auto& frame : frames) {
    EXPECT_EQ(FrameRow(frame, 24).substr(0, kPrompt.size()), kPrompt);
    for (size_t i = 0; i < kPrompt.size(); ++i) {
      const uint8_t attr = frame[(23 * 80 + i) * 2 + 1];
      EXPECT_EQ(attr, (i == 4 || i == 6) ? 0x08 : 0x07) << "prompt column " << i + 1;
    }
    EXPECT_EQ(FrameRow(frame, 23), std::string(80, ' '));
    EXPECT_EQ(FrameRow(frame, 25), std::string(80, ' '));
  }
  EXPECT_TRUE(IsRule(frames[1], 6) && IsRule(frames[1], 17));
  for (int row : {1, 13, 20, 22}) EXPECT_TRUE(IsRule(frames[2], row)) << "page 3 row " << row;

  // The third page stays, row 24 blank, the cursor at its start.
  for (int row : {1, 13, 20, 22}) EXPECT_EQ(support::ScreenRow(*run.m, row), FrameRow(frames[2], row));
  EXPECT_EQ(support::ScreenRowTrimmed(*run.m, 24), "");
  int column = 0, row = 0;
  support::CursorAt(*run.m, column, row);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 24);
}

TEST(InfoPages, TwoKeysLeaveItWaitingOnPageThree) {
  InfoRun run;
  run.host.Type("ab");
  EXPECT_THROW(run.Go(), host::ScriptExhausted);
  EXPECT_TRUE(IsRule(run.host.frames.back(), 20));
}

TEST(InfoPages, CtrlBreakShowsCaretCAndEndsWith255) {
  InfoRun run;
  run.host.Type("a");
  run.host.Break();
  run.Go();
  EXPECT_EQ(run.code, 255);
  // ^C follows the prompt on page 2, and the line end moves the cursor below it.
  EXPECT_EQ(support::ScreenRowTrimmed(*run.m, 24), kPrompt + "^C");
  int column = 0, row = 0;
  support::CursorAt(*run.m, column, row);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 25);
}

TEST(InfoPages, FirstClearUsesTheStartAttributeLaterOnesColourSeven) {
  InfoRun run;
  // A user screen in blue: the attribute under the cursor is 1Fh.
  uint8_t* cells = pc::SegmentBytes(*run.m, pc::kColourSegment);
  for (int i = 1; i < pc::kScreenBytes; i += 2) cells[i] = 0x9F;  // blink set: it is cleared
  run.host.Type("abc");
  run.Go();
  ASSERT_EQ(run.host.frames.size(), 3u);
  EXPECT_EQ(run.host.frames[0][(24 * 80) * 2 + 1], 0x1F);  // row 25 of page 1: StartAttribute
  EXPECT_EQ(run.host.frames[1][(24 * 80) * 2 + 1], 0x17);  // page 2: colour 7 on that background
}

}  // namespace
