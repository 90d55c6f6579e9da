// Saved screens sliding in: the frames between the steps (recorded at each pause), the total
// pause, and the cursor afterwards.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "kit/hardware_cursor.h"
#include "kit/slide_in.h"
#include "screens_fixture.h"

namespace {

using kit_test::Program;
using kit_test::Screens;

// A saved picture with its cursor at 40, 13 in shape 2, 9, and a cleared screen with the
// cursor elsewhere, ready for a slide that records the frames it pauses on.
struct Slide : Screens {
  std::string picture, blank;

  explicit Slide(pc::Adapter adapter = pc::Adapter::Vga, Program program = Program::Viewer)
      : Screens(adapter, program) {
    Paint(11);
    picture = Cells();
    kit::GoToCell(p.con, 40, 13);
    SetShape(2, 9);
    kit::SaveToSlot(p.con, video, slots, 1);
    kit::ClearScreen(p.con);
    kit::GoToCell(p.con, 5, 25);
    SetShape(6, 7);
    blank = Cells();
    p.host.recordFrames = true;
  }
  const uint8_t* Picture() const { return reinterpret_cast<const uint8_t*>(picture.data()); }
  const uint8_t* Blank() const { return reinterpret_cast<const uint8_t*>(blank.data()); }
  uint64_t Now() { return p.host.NowMs(); }
};

TEST(SlideInScreen, FromTheTopShowsTheBottomRowsFirstOneRowPer50Ms) {
  Slide s;
  const uint64_t start = s.Now();
  kit::SlideInScreen(s.p.con, s.video, s.slots, 1, 1);
  EXPECT_EQ(s.Now() - start, 25u * 50u);
  ASSERT_EQ(s.p.host.frames.size(), 25u);
  for (int k : {1, 2, 13, 25}) {
    const uint8_t* frame = s.p.host.frames[k - 1].data();
    for (int r = 1; r <= 25; ++r) {
      const std::string expected =
          r <= k ? Screens::RowOf(s.Picture(), 25 - k + r) : Screens::RowOf(s.Blank(), r);
      EXPECT_EQ(Screens::RowOf(frame, r), expected) << "step " << k << " row " << r;
    }
  }
  EXPECT_EQ(s.Cells(), s.picture);
  EXPECT_EQ(s.p.Cursor(), std::make_pair(40, 13));
  EXPECT_EQ(s.Shape(), std::make_pair(2, 9));
}

TEST(SlideInScreen, FromTheBottomShowsTheTopRowsFirst) {
  Slide s;
  const uint64_t start = s.Now();
  kit::SlideInScreen(s.p.con, s.video, s.slots, 1, 0);
  EXPECT_EQ(s.Now() - start, 25u * 50u);
  ASSERT_EQ(s.p.host.frames.size(), 25u);
  const uint8_t* third = s.p.host.frames[2].data();
  for (int r = 1; r <= 25; ++r) {
    const std::string expected =
        r >= 23 ? Screens::RowOf(s.Picture(), r - 22) : Screens::RowOf(s.Blank(), r);
    EXPECT_EQ(Screens::RowOf(third, r), expected) << r;
  }
  EXPECT_EQ(s.Cells(), s.picture);
  EXPECT_EQ(s.p.Cursor(), std::make_pair(40, 13));
}

// From the sides the 80 steps run without a pause, so only the end shows.
TEST(SlideInScreen, FromEitherSideEndsOnThePictureWithoutPausing) {
  for (const uint8_t way : {2, 3}) {
    Slide s(pc::Adapter::Cga);
    const uint64_t start = s.Now();
    const uint32_t disabledBefore = s.p.host.interruptsDisabled;
    kit::SlideInScreen(s.p.con, s.video, s.slots, 1, way);
    EXPECT_EQ(s.Now(), start) << int{way};
    EXPECT_EQ(s.Cells(), s.picture) << int{way};
    EXPECT_EQ(s.p.Cursor(), std::make_pair(40, 13));
    // Steps 1..80 copy k columns of all 25 rows each, one synchronised store per cell.
    EXPECT_EQ(s.p.host.interruptsDisabled - disabledBefore, 25u * (80u * 81u / 2u));
    EXPECT_FALSE(s.p.m->interruptsOff);
  }
}

TEST(SlideInScreen, AnUnknownWayDrawsNothingButPutsTheCursorBack) {
  Slide s;
  const uint64_t start = s.Now();
  kit::SlideInScreen(s.p.con, s.video, s.slots, 1, 4);
  EXPECT_EQ(s.Cells(), s.blank);
  EXPECT_EQ(s.Now(), start);
  EXPECT_EQ(s.p.Cursor(), std::make_pair(40, 13));
  EXPECT_EQ(s.Shape(), std::make_pair(2, 9));
}

TEST(SlideIn, AnEmptySlotLeavesScreenCursorAndClockAlone) {
  Slide s;
  const uint64_t start = s.Now();
  for (const uint8_t way : {0, 1, 2, 3, 4}) {
    kit::SlideInScreen(s.p.con, s.video, s.slots, 2, way);
    kit::SlideInWindow(s.p.con, s.video, s.slots, 2, way, 1, 1, 40, 24);
  }
  kit::RestoreFromSlot(s.p.con, s.video, s.slots, 2);
  EXPECT_EQ(s.Cells(), s.blank);
  EXPECT_EQ(s.Now(), start);
  EXPECT_EQ(s.p.Cursor(), std::make_pair(5, 25));
  EXPECT_EQ(s.Shape(), std::make_pair(6, 7));
}

// packapp's opening: the left half slides out of the centre towards the left edge, then the
// right half towards the right edge.
TEST(SlideInWindow, PackappsTwoSlidesRebuildRows1To24AndLeaveRow25) {
  Slide s(pc::Adapter::Vga, Program::Application);
  const uint64_t start = s.Now();
  kit::SlideInWindow(s.p.con, s.video, s.slots, 1, 2, 1, 1, 40, 24);
  const size_t firstFrames = s.p.host.frames.size();
  kit::SlideInWindow(s.p.con, s.video, s.slots, 1, 3, 40, 1, 80, 24);
  EXPECT_EQ(s.Now() - start, (40u + 41u) * 20u);
  for (int r = 1; r <= 24; ++r)
    EXPECT_EQ(Screens::RowOf(s.Buffer(), r), Screens::RowOf(s.Picture(), r)) << r;
  EXPECT_EQ(Screens::RowOf(s.Buffer(), 25), Screens::RowOf(s.Blank(), 25));
  EXPECT_EQ(s.p.Cursor(), std::make_pair(5, 25));
  EXPECT_EQ(s.Shape(), std::make_pair(6, 7));

  // The pause comes before each step: the first frame is the cleared screen, the second shows
  // saved column 1 at column 40; in the second slide saved column 80 shows first at column 40.
  ASSERT_EQ(firstFrames, 40u);
  ASSERT_EQ(s.p.host.frames.size(), 81u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.p.host.frames[0].data()), 4000), s.blank);
  const uint8_t* left = s.p.host.frames[1].data();
  const uint8_t* right = s.p.host.frames[41].data();
  for (int r = 1; r <= 24; ++r) {
    EXPECT_EQ(Screens::CellOf(left, 40, r), Screens::CellOf(s.Picture(), 1, r)) << r;
    EXPECT_EQ(Screens::CellOf(left, 39, r), Screens::CellOf(s.Blank(), 39, r)) << r;
    EXPECT_EQ(Screens::CellOf(right, 40, r), Screens::CellOf(s.Picture(), 80, r)) << r;
    EXPECT_EQ(Screens::CellOf(right, 41, r), Screens::CellOf(s.Blank(), 41, r)) << r;
    EXPECT_EQ(Screens::CellOf(right, 39, r), Screens::CellOf(s.Picture(), 39, r)) << r;
  }
  EXPECT_EQ(Screens::RowOf(left, 25), Screens::RowOf(s.Blank(), 25));
}

TEST(SlideInWindow, RowWaysMoveTheRectangleOnlyAndPauseAfterEachRow) {
  struct Case {
    uint8_t way;
    int firstSavedRow;  // the saved row the first step shows
    int firstRow;       // where it shows
  };
  for (const Case c : {Case{0, 5, 9}, Case{1, 9, 5}}) {
    Slide s;
    const uint64_t start = s.Now();
    kit::SlideInWindow(s.p.con, s.video, s.slots, 1, c.way, 10, 5, 30, 9);
    EXPECT_EQ(s.Now() - start, 5u * 50u);
    ASSERT_EQ(s.p.host.frames.size(), 5u);
    const uint8_t* first = s.p.host.frames[0].data();
    for (int r = 1; r <= 25; ++r) {
      for (int col = 1; col <= 80; ++col) {
        const bool shown = r == c.firstRow && col >= 10 && col <= 30;
        EXPECT_EQ(Screens::CellOf(first, col, r),
                  shown ? Screens::CellOf(s.Picture(), col, c.firstSavedRow)
                        : Screens::CellOf(s.Blank(), col, r))
            << int{c.way} << ": " << col << "," << r;
      }
    }
    for (int r = 1; r <= 25; ++r) {
      for (int col = 1; col <= 80; ++col) {
        const bool inside = r >= 5 && r <= 9 && col >= 10 && col <= 30;
        EXPECT_EQ(Screens::CellOf(s.Buffer(), col, r),
                  Screens::CellOf(inside ? s.Picture() : s.Blank(), col, r));
      }
    }
  }
}

TEST(SlideInWindow, AnEmptyRangeDrawsNothingAndDoesNotPause) {
  struct Case {
    uint8_t way, x1, y1, x2, y2;
  };
  for (const Case c : {Case{0, 1, 10, 80, 9}, Case{1, 1, 10, 80, 9}, Case{2, 41, 1, 40, 24},
                       Case{3, 41, 1, 40, 24}, Case{7, 1, 1, 80, 25}}) {
    Slide s;
    const uint64_t start = s.Now();
    kit::SlideInWindow(s.p.con, s.video, s.slots, 1, c.way, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(s.Cells(), s.blank) << int{c.way};
    EXPECT_EQ(s.Now(), start) << int{c.way};
  }
}

}  // namespace
