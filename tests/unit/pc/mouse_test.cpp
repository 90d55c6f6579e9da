// The mouse driver behind INT 33h: the vector test, reset, read, move and press counts.
#include <gtest/gtest.h>

#include "pc/mouse.h"
#include "support/pc_fixture.h"

namespace {

using Pc = support::Pc<>;

// Loads AX to DX, runs the INT 33h handler and returns the registers as it left them; the other
// registers start at zero through the value-initialised Regs.
pc::Regs Call(pc::Machine& m, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  pc::Regs r{};
  r.ax(ax);
  r.bx(bx);
  r.cx(cx);
  r.dx(dx);
  pc::Int33(m, r);
  return r;
}

// Without a driver both words of the vector, offset and segment, are zero and the call changes
// nothing: reset leaves AX at 0 and the read returns BX, CX and DX as they were passed.
TEST(Mouse, WithoutADriverTheVectorIsZeroAndNothingAnswers) {
  Pc p;
  EXPECT_EQ(pc::Peek16(*p.m, pc::kMouseVector), 0);
  EXPECT_EQ(pc::Peek16(*p.m, pc::kMouseVector + 2), 0);
  EXPECT_EQ(Call(*p.m, 0).ax(), 0);
  const pc::Regs r = Call(*p.m, 3, 0x1111, 0x2222, 0x3333);
  EXPECT_EQ(r.bx(), 0x1111);
  EXPECT_EQ(r.cx(), 0x2222);
  EXPECT_EQ(r.dx(), 0x3333);
}

TEST(Mouse, ResetAnswersWithTwoButtonsAndCentresThePointer) {
  Pc p;
  pc::InstallMouseDriver(*p.m);
  EXPECT_NE(pc::Peek16(*p.m, pc::kMouseVector), 0);
  pc::MouseMoveBy(*p.m, 17, 9);
  pc::MouseSetButton(*p.m, 0, true);
  pc::MouseSetButton(*p.m, 0, false);
  const pc::Regs r = Call(*p.m, 0);
  EXPECT_EQ(r.ax(), 0xFFFF);
  EXPECT_EQ(r.bx(), 2);
  const pc::Regs at = Call(*p.m, 3);
  // 320 and 100 are the middle of the 640 by 200 pixel screen, whose last pixels 639 and 199 show
  // up in the clamping test.
  EXPECT_EQ(at.cx(), 320);
  EXPECT_EQ(at.dx(), 100);
  EXPECT_EQ(Call(*p.m, 5, 0).bx(), 0);  // the press before the reset is forgotten
}

TEST(Mouse, ReadGivesPixelsAndButtonsAndMovesClampToTheScreen) {
  Pc p;
  pc::InstallMouseDriver(*p.m);
  Call(*p.m, 0);
  Call(*p.m, 4, 0, 7, 15);  // column 1, row 2 as packview warps: column*8-1, row*8-1
  pc::MouseMoveBy(*p.m, 8, -8);
  pc::MouseSetButton(*p.m, 1, true);
  // From the warp to (7, 15) the move of (8, -8) gives 15 across and 7 down.
  pc::Regs r = Call(*p.m, 3);
  EXPECT_EQ(r.cx(), 15);
  EXPECT_EQ(r.dx(), 7);
  EXPECT_EQ(r.cx() / 8, 1);  // 0-based cell
  EXPECT_EQ(r.bx(), 2);      // right button down
  pc::MouseSetButton(*p.m, 0, true);
  // BX holds a bit per button, left 1 and right 2, so both down read 3.
  EXPECT_EQ(Call(*p.m, 3).bx(), 3);

  pc::MouseMoveBy(*p.m, -1000, 5000);
  r = Call(*p.m, 3);
  EXPECT_EQ(r.cx(), 0);
  EXPECT_EQ(r.dx(), 199);
  // 0xFFFF is taken as -1 and clamps to 0, and 0x7FFF clamps to the last row, 199.
  Call(*p.m, 4, 0, 0xFFFF, 0x7FFF);  // -1 and far below
  r = Call(*p.m, 3);
  EXPECT_EQ(r.cx(), 0);
  EXPECT_EQ(r.dx(), 199);
  Call(*p.m, 4, 0, 5000, 0);
  EXPECT_EQ(Call(*p.m, 3).cx(), 639);
}

// A count goes up only when a button goes from up to down, so a second press while down adds
// nothing and button 7 is ignored; function 5 returns the asked button's count in BX and the
// button state in AX, then clears only that count.
TEST(Mouse, PressCountsPerButtonClearedByTheirQuery) {
  Pc p;
  pc::InstallMouseDriver(*p.m);
  Call(*p.m, 0);
  for (int i = 0; i < 3; ++i) {
    pc::MouseSetButton(*p.m, 0, true);
    pc::MouseSetButton(*p.m, 0, true);  // still down: not a new press
    pc::MouseSetButton(*p.m, 0, false);
  }
  pc::MouseSetButton(*p.m, 1, true);
  pc::MouseSetButton(*p.m, 7, true);  // no such button
  pc::Regs r = Call(*p.m, 5, 1);
  EXPECT_EQ(r.bx(), 1);
  EXPECT_EQ(r.ax(), 2);  // button state
  EXPECT_EQ(Call(*p.m, 5, 1).bx(), 0);
  EXPECT_EQ(Call(*p.m, 5, 0).bx(), 3);
  EXPECT_EQ(Call(*p.m, 5, 0).bx(), 0);
}

TEST(Mouse, ScriptedMovesArriveWhenTheProgramReadsThePointer) {
  Pc p;
  pc::InstallMouseDriver(*p.m);
  Call(*p.m, 0);
  p.host.MouseMove(8, 0);
  p.host.MouseButton(0, true);
  // A scripted host move reaches the program when it next reads the pointer: 320 plus 8 is 328.
  EXPECT_EQ(Call(*p.m, 3).cx(), 328);
  EXPECT_EQ(Call(*p.m, 3).bx(), 1);
  EXPECT_EQ(Call(*p.m, 5, 0).bx(), 1);
}

}  // namespace
