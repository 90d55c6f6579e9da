// Saving and restoring whole screens, rectangle copies and the hardware cursor.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <utility>

#include "kit/hardware_cursor.h"
#include "kit/saved_screens.h"
#include "pc/regs.h"
#include "pc/video_bios.h"
#include "screens_fixture.h"

namespace {

using kit_test::Program;
using kit_test::Screens;

// The fixture starts the slots with a 25-row window, and every slot number from 0 to 11 reads back
// as empty, including the ones outside the usable range.
TEST(SavedScreens, StartUpTakesTheWindowHeightAndLeavesEverySlotEmpty) {
  Screens s;
  EXPECT_EQ(s.slots.slotRows, 25);
  for (uint8_t slot = 0; slot <= 11; ++slot) EXPECT_EQ(kit::SlotScreen(s.slots, slot), nullptr);
}

// Runs the same save-and-restore check once for each adapter listed in the instantiation below.
class SaveAndRestoreOn : public ::testing::TestWithParam<pc::Adapter> {};

TEST_P(SaveAndRestoreOn, BringsBackCellsCursorAndShape) {
  Screens s(GetParam());
  s.Paint(5);
  const std::string title = s.Cells();
  kit::GoToCell(s.p.con, 33, 12);
  s.SetShape(2, 9);
  kit::SaveToSlot(s.p.con, s.video, s.slots, 3);
  const kit::SavedScreen* saved = kit::SlotScreen(s.slots, 3);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->column, 33);
  EXPECT_EQ(saved->row, 12);
  EXPECT_EQ(saved->top, 2);
  EXPECT_EQ(saved->bottom, 9);
  EXPECT_EQ(saved->rowCount, 25);

  // Screen, cursor and shape are all changed before the restore, so each one the restore brings
  // back is visibly its doing.
  kit::ClearScreen(s.p.con);
  kit::GoToCell(s.p.con, 1, 25);
  s.SetShape(6, 7);
  kit::RestoreFromSlot(s.p.con, s.video, s.slots, 3);
  EXPECT_EQ(s.Cells(), title);
  EXPECT_EQ(s.p.Cursor(), std::make_pair(33, 12));
  EXPECT_EQ(s.Shape(), std::make_pair(2, 9));
  // A restore must never leave the machine with interrupts switched off.
  EXPECT_FALSE(s.p.m->interruptsOff);
  // A restore leaves the slot as it was: it can come back again.
  kit::ClearScreen(s.p.con);
  kit::RestoreFromSlot(s.p.con, s.video, s.slots, 3);
  EXPECT_EQ(s.Cells(), title);
}

INSTANTIATE_TEST_SUITE_P(Adapters, SaveAndRestoreOn,
                         ::testing::Values(pc::Adapter::Vga, pc::Adapter::Mda, pc::Adapter::Cga));

// On a CGA with snow waiting each cell costs one interrupt-disabled access: 80 by 25 gives 2000
// for the save, another 2000 for the restore, and the 10 by 2 rectangle copied below adds 20, for
// 4020 in all.
TEST(SavedScreens, UnderSnowEachCellIsOneSynchronisedLoadOrStore) {
  Screens s(pc::Adapter::Cga);
  ASSERT_TRUE(s.video.snowWait);
  s.Paint(1);
  const uint32_t before = s.p.host.interruptsDisabled;
  kit::SaveToSlot(s.p.con, s.video, s.slots, 1);
  EXPECT_EQ(s.p.host.interruptsDisabled - before, 2000u);
  EXPECT_FALSE(s.p.m->interruptsOff);
  kit::RestoreFromSlot(s.p.con, s.video, s.slots, 1);
  EXPECT_EQ(s.p.host.interruptsDisabled - before, 4000u);
  EXPECT_FALSE(s.p.m->interruptsOff);
  kit::CopySlotRect(s.p.con, s.video, s.slots, 1, 1, 1, 10, 2, 1, 1);
  EXPECT_EQ(s.p.host.interruptsDisabled - before, 4020u);
  EXPECT_FALSE(s.p.m->interruptsOff);
}

// The EGA does not wait for snow, so no access here disables interrupts.
TEST(SavedScreens, WithoutSnowNothingDisablesInterrupts) {
  Screens s(pc::Adapter::Ega);
  kit::SaveToSlot(s.p.con, s.video, s.slots, 1);
  kit::RestoreFromSlot(s.p.con, s.video, s.slots, 1);
  EXPECT_EQ(s.p.host.interruptsDisabled, 0u);
}

TEST(SavedScreens, SavingAgainReusesTheSlotsMemory) {
  Screens s;
  s.Paint(1);
  kit::SaveToSlot(s.p.con, s.video, s.slots, 1);
  const kit::SavedScreen* first = kit::SlotScreen(s.slots, 1);
  const uint8_t* cells = first->cells.get();
  s.Paint(2);
  const std::string second = s.Cells();
  // From here on every allocation fails, so the second save can only succeed by writing over the
  // slot's existing record and cells.
  s.p.host.refuseMemory = [](size_t) { return true; };  // no memory left from here on
  kit::SaveToSlot(s.p.con, s.video, s.slots, 1);
  ASSERT_EQ(kit::SlotScreen(s.slots, 1), first);
  EXPECT_EQ(first->cells.get(), cells);
  kit::ClearScreen(s.p.con);
  kit::RestoreFromSlot(s.p.con, s.video, s.slots, 1);
  EXPECT_EQ(s.Cells(), second);
}

// Changing slotRows from 25 to 24 makes the stored screen the wrong size, so the next save drops
// it and allocates a new one.
TEST(SavedScreens, ASlotOfAnotherRowCountIsReplaced) {
  Screens s;
  kit::SaveToSlot(s.p.con, s.video, s.slots, 2);
  s.slots.slotRows = 24;
  kit::SaveToSlot(s.p.con, s.video, s.slots, 2);
  ASSERT_NE(kit::SlotScreen(s.slots, 2), nullptr);
  EXPECT_EQ(kit::SlotScreen(s.slots, 2)->rowCount, 24);
  // ...and when the new memory cannot be had, the old screen is gone all the same.
  s.slots.slotRows = 25;
  s.p.host.refuseMemory = [](size_t) { return true; };
  // The old 24-row screen is dropped before the 25-row allocation is refused, which leaves the
  // slot empty rather than stale.
  kit::SaveToSlot(s.p.con, s.video, s.slots, 2);
  EXPECT_EQ(kit::SlotScreen(s.slots, 2), nullptr);
}

// Numbers 0, 11 and 255 leave every slot empty, while 10, the top of the range, still saves.
TEST(SavedScreens, SlotNumbersOutsideOneToTenSaveNothing) {
  Screens s;
  kit::SaveToSlot(s.p.con, s.video, s.slots, 11);
  kit::SaveToSlot(s.p.con, s.video, s.slots, 0);
  kit::SaveToSlot(s.p.con, s.video, s.slots, 255);
  for (const auto& slot : s.slots.slots) EXPECT_EQ(slot, nullptr);
  kit::SaveToSlot(s.p.con, s.video, s.slots, 10);
  EXPECT_NE(kit::SlotScreen(s.slots, 10), nullptr);
}

// A save without memory, for the record or for its cells, leaves the slot empty, and every
// later use of the slot leaves the screen and the cursor as they are.
TEST(SavedScreens, NoMemoryLeavesTheSlotEmptyAndLaterUsesDoNothing) {
  // The first size refused is the SavedScreen record itself; the second is its cells, 25 rows of
  // 160 bytes, which is 4000.
  for (const size_t refusedBytes : {sizeof(kit::SavedScreen), size_t{25 * 160}}) {
    Screens s;
    s.p.host.refuseMemory = [refusedBytes](size_t bytes) { return bytes == refusedBytes; };
    s.Paint(3);
    kit::SaveToSlot(s.p.con, s.video, s.slots, 1);
    EXPECT_EQ(kit::SlotScreen(s.slots, 1), nullptr) << refusedBytes;

    s.Paint(4);
    const std::string screen = s.Cells();
    kit::GoToCell(s.p.con, 7, 8);
    s.SetShape(1, 2);
    kit::RestoreFromSlot(s.p.con, s.video, s.slots, 1);
    // Restoring or copying from the empty slot must leave the screen painted with seed 4, the
    // cursor at 7, 8 and the shape 1, 2 untouched.
    kit::CopySlotRect(s.p.con, s.video, s.slots, 1, 1, 1, 80, 25, 1, 1);
    EXPECT_EQ(s.Cells(), screen);
    EXPECT_EQ(s.p.Cursor(), std::make_pair(7, 8));
    EXPECT_EQ(s.Shape(), std::make_pair(1, 2));
  }
}

// Columns 5 to 7 of rows 2 to 3 land with their top left at column 70, row 20, so screen cell (c,
// r) inside shows saved cell (c - 65, r - 18); for example, 70, 20 shows 5, 2.
TEST(CopySlotRect, CopiesTheRectangleToTheGivenCellAndNothingElse) {
  Screens s;
  s.Paint(7);
  const std::string saved = s.Cells();
  kit::SaveToSlot(s.p.con, s.video, s.slots, 1);
  kit::ClearScreen(s.p.con);
  const std::string blank = s.Cells();
  kit::CopySlotRect(s.p.con, s.video, s.slots, 1, 5, 2, 7, 3, 70, 20);
  const auto* was = reinterpret_cast<const uint8_t*>(saved.data());
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const bool inside = r >= 20 && r <= 21 && c >= 70 && c <= 72;
      const std::string expected =
          inside ? Screens::CellOf(was, c - 65, r - 18)
                 : Screens::CellOf(reinterpret_cast<const uint8_t*>(blank.data()), c, r);
      EXPECT_EQ(Screens::CellOf(s.Buffer(), c, r), expected) << c << "," << r;
    }
  }
}

TEST(CopySlotRect, RunsOnIntoTheNextRowPastColumn80AndCopiesNothingForY1AboveY2) {
  Screens s;
  s.Paint(9);
  const std::string saved = s.Cells();
  const auto* was = reinterpret_cast<const uint8_t*>(saved.data());
  kit::SaveToSlot(s.p.con, s.video, s.slots, 1);
  kit::ClearScreen(s.p.con);
  const std::string blank = s.Cells();
  // Here y1 is 5 and y2 is 4, so no rows are copied and the cleared screen stays as it was.
  kit::CopySlotRect(s.p.con, s.video, s.slots, 1, 1, 5, 80, 4, 1, 1);
  EXPECT_EQ(s.Cells(), blank);
  // Two cells copied to column 80 of row 3: the second one has no room left in that row and lands
  // at column 1 of row 4.
  kit::CopySlotRect(s.p.con, s.video, s.slots, 1, 1, 1, 2, 1, 80, 3);
  EXPECT_EQ(Screens::CellOf(s.Buffer(), 80, 3), Screens::CellOf(was, 1, 1));
  EXPECT_EQ(Screens::CellOf(s.Buffer(), 1, 4), Screens::CellOf(was, 2, 1));
}

// Whatever positions reach it, a copy stays inside the slot and the screen buffer.
TEST(CopySlotRect, PositionsOffTheScreenStayInsideTheBuffers) {
  Screens s;
  s.Paint(2);
  kit::SaveToSlot(s.p.con, s.video, s.slots, 1);
  // Takes a snapshot of the monochrome segment before the copies, so that any stray write into it
  // shows up in the comparison below.
  const std::array<uint8_t, 0x8000> mono = [&] {
    std::array<uint8_t, 0x8000> bytes{};
    std::memcpy(bytes.data(), pc::SegmentBytes(*s.p.m, pc::kMonoSegment), bytes.size());
    return bytes;
  }();
  // One copy uses 0 for every position and the other starts at 200, 200, ends at 255, 255 and aims
  // at 255, 255; both lie outside the 80 by 25 screen.
  kit::CopySlotRect(s.p.con, s.video, s.slots, 1, 0, 0, 255, 255, 0, 0);
  kit::CopySlotRect(s.p.con, s.video, s.slots, 1, 200, 200, 255, 255, 255, 255);
  // Reads outside the slot's cells show in the sanitizer build; writes would have reached the
  // other segment or the fields behind the video memory.
  EXPECT_EQ(std::memcmp(mono.data(), pc::SegmentBytes(*s.p.m, pc::kMonoSegment), mono.size()), 0);
  EXPECT_EQ(s.p.m->adapter, pc::Adapter::Vga);
  EXPECT_FALSE(s.p.m->interruptsOff);
}

TEST(HardwareCursor, ReadPlaceAndShapeGoThroughTheBios) {
  Screens s;
  // The largest legal position and a shape of 3 to 11 are set, then read back both together and
  // one value at a time.
  kit::PlaceCursor(s.p.con, 80, 25);
  kit::ShapeCursor(s.p.con, s.video, 3, 11);
  uint8_t column = 0, row = 0, top = 0, bottom = 0;
  kit::ReadCursorState(s.p.con, column, row, top, bottom);
  EXPECT_EQ(column, 80);
  EXPECT_EQ(row, 25);
  EXPECT_EQ(top, 3);
  EXPECT_EQ(bottom, 11);
  EXPECT_EQ(kit::CursorColumn(s.p.con), 80);
  EXPECT_EQ(kit::CursorRow(s.p.con), 25);
}

// A cursor switched off with CH = 20h reads as 0, 0; packapp switches it off again when it puts
// it back, packview shows scan lines 0 to 0.
TEST(HardwareCursor, AHiddenCursorComesBackPerProgram) {
  for (const Program program : {Program::Application, Program::Viewer}) {
    Screens s(pc::Adapter::Vga, program);
    // A top byte of 0x20 switches the cursor off; the slot stores that shape as 0, 0.
    s.SetShape(0x20, 0x00);
    kit::SaveToSlot(s.p.con, s.video, s.slots, 1);
    EXPECT_EQ(kit::SlotScreen(s.slots, 1)->top, 0);
    EXPECT_EQ(kit::SlotScreen(s.slots, 1)->bottom, 0);
    s.SetShape(6, 7);
    kit::RestoreFromSlot(s.p.con, s.video, s.slots, 1);
    // Only the Application fixture sets zeroShapeHidesCursor, and with it the stored 0, 0 comes
    // back as the hidden 0x20, 0.
    EXPECT_EQ(s.Shape(), program == Program::Application ? std::make_pair(0x20, 0)
                                                         : std::make_pair(0, 0));
  }
}

TEST(HardwareCursor, PresetsFollowTheDisplayKind) {
  struct Case {
    pc::Adapter adapter;
    void (*preset)(kit::Console&, const kit::VideoState&);
    std::pair<int, int> shape;
  };
  // The monochrome adapter's half block and underline sit lower (8 to 13 and 12 to 13) than the
  // colour adapters' (4 to 7 and 6 to 7); the hidden shape is 14, 0 on both kinds.
  const Case cases[] = {
      {pc::Adapter::Mda, kit::CursorHalfBlock, {8, 13}},
      {pc::Adapter::Vga, kit::CursorHalfBlock, {4, 7}},
      {pc::Adapter::Mda, kit::CursorUnderline, {12, 13}},
      {pc::Adapter::Cga, kit::CursorUnderline, {6, 7}},
      {pc::Adapter::Mda, kit::CursorHidden, {14, 0}},
      {pc::Adapter::Ega, kit::CursorHidden, {14, 0}},
  };
  for (const Case& c : cases) {
    Screens s(c.adapter);
    c.preset(s.p.con, s.video);
    EXPECT_EQ(s.Shape(), c.shape) << static_cast<int>(c.adapter);
  }
}

}  // namespace
