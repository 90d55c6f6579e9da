// The cell primitives on their own: byte arguments, narrow windows, the snow path and the choice
// of the snow flag.
#include <gtest/gtest.h>

#include "ansi/cell_output.h"
#include "kit/screen_writer.h"
#include "support/device_fixture.h"
#include "pc/video_bios.h"

namespace {

using support::DevicePc;

TEST(SetCursor, UsesOnlyTheLowByteUnsigned) {
  DevicePc pc;
  struct Row {
    uint16_t column, row;
    uint16_t wantColumn, wantRow;
  };
  const Row rows[] = {
      {255, 3, 79, 3},   // right edge, not the left one
      {0x0105, 0x0207, 5, 7},
      {0xFFFF, 0xFFFF, 79, 24},
      {40, 200, 40, 24},
  };
  for (const Row& r : rows) {
    ansi::SetCursor(pc.con, r.column, r.row);
    uint16_t x = 0, y = 0;
    ansi::GetCursor(pc.con, x, y);
    EXPECT_EQ(x, r.wantColumn) << r.column;
    EXPECT_EQ(y, r.wantRow) << r.row;
  }
}

TEST(SetCursor, ClampsIntoANarrowWindow) {
  DevicePc pc;
  kit::SetWindow(pc.con, 11, 6, 30, 10);
  ansi::SetCursor(pc.con, 0, 0);
  uint16_t x = 0, y = 0;
  ansi::GetCursor(pc.con, x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 5);
}

// Marks every cell with its own position so any move shows.
void Mark(DevicePc& pc) {
  uint8_t* cells = pc::SegmentBytes(*pc.m, pc::kColourSegment);
  for (int i = 0; i < 2000; ++i) {
    cells[i * 2] = static_cast<uint8_t>('A' + i % 26);
    cells[i * 2 + 1] = static_cast<uint8_t>(i / 80);
  }
}

TEST(ScrollWindowUp, FullWindowMovesRowsUpAndBlanksTheLast) {
  DevicePc pc;
  Mark(pc);
  pc.con.attribute = 0x5A;
  ansi::SetCursor(pc.con, 7, 9);
  ansi::ScrollWindowUp(pc.con);
  for (int row = 1; row <= 24; ++row)
    for (int column = 1; column <= 80; ++column) {
      const int from = row * 80 + column - 1;
      ASSERT_EQ(pc.Cell(column, row)[0], 'A' + from % 26) << column << "," << row;
      ASSERT_EQ(pc.Cell(column, row)[1], from / 80);
    }
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(pc.Cell(column, 25)[0], ' ');
    EXPECT_EQ(pc.Cell(column, 25)[1], 0x5A);
  }
  EXPECT_EQ(pc.Column(), 8);  // the cursor does not move
  EXPECT_EQ(pc.Row(), 10);
}

TEST(ScrollWindowUp, NarrowWindowLeavesTheRestAlone) {
  for (const bool snow : {false, true}) {
    DevicePc pc;
    Mark(pc);
    pc.con.snow = snow;
    kit::SetWindow(pc.con, 11, 6, 30, 10);
    pc.con.attribute = 0x33;
    ansi::ScrollWindowUp(pc.con);
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 80; ++x) {
        const uint8_t* cell = pc.Cell(x + 1, y + 1);
        const bool inside = x >= 10 && x <= 29 && y >= 5 && y <= 9;
        if (inside && y == 9) {
          ASSERT_EQ(cell[0], ' ');
          ASSERT_EQ(cell[1], 0x33);
        } else {
          const int from = (inside ? y + 1 : y) * 80 + x;
          ASSERT_EQ(cell[0], 'A' + from % 26) << x << "," << y << " snow " << snow;
          ASSERT_EQ(cell[1], from / 80);
        }
      }
  }
}

TEST(ScrollWindowUp, OneRowWindowOnlyBlanks) {
  DevicePc pc;
  Mark(pc);
  kit::SetWindow(pc.con, 1, 4, 80, 4);
  pc.con.attribute = 0x21;
  ansi::ScrollWindowUp(pc.con);
  EXPECT_EQ(pc.Cell(1, 4)[0], ' ');
  EXPECT_EQ(pc.Cell(80, 4)[1], 0x21);
  EXPECT_EQ(pc.Cell(1, 3)[0], 'A' + (2 * 80) % 26);
  EXPECT_EQ(pc.Cell(1, 5)[0], 'A' + (4 * 80) % 26);
}

TEST(PutGlyph, NarrowWindowWrapsAndScrollsInside) {
  DevicePc pc;
  kit::SetWindow(pc.con, 11, 6, 12, 7);
  ansi::SetCursor(pc.con, 10, 5);
  for (const char c : std::string("abcde")) ansi::PutGlyph(pc.con, static_cast<uint8_t>(c));
  // a b / c d: d in the bottom-right cell scrolls, so e starts the new bottom row.
  EXPECT_EQ(pc.Cell(11, 6)[0], 'c');
  EXPECT_EQ(pc.Cell(12, 6)[0], 'd');
  EXPECT_EQ(pc.Cell(11, 7)[0], 'e');
  EXPECT_EQ(pc.Cell(12, 7)[0], ' ');
  EXPECT_EQ(pc.Cell(10, 6)[0], ' ');  // outside the window
  uint16_t x = 0, y = 0;
  ansi::GetCursor(pc.con, x, y);
  EXPECT_EQ(x, 11);
  EXPECT_EQ(y, 6);
}

TEST(PutCell, GoesToTheSegmentAndRowWidthTheBiosRecords) {
  // Mode 7: B000h.
  {
    DevicePc pc(pc::Adapter::Mda);
    ansi::SetCursor(pc.con, 3, 2);
    ansi::PutCell(pc.con, 'M');
    EXPECT_EQ(pc::SegmentBytes(*pc.m, pc::kMonoSegment)[(2 * 80 + 3) * 2], 'M');
    EXPECT_EQ(pc::SegmentBytes(*pc.m, pc::kColourSegment)[(2 * 80 + 3) * 2], 0);
  }
  // A 40-column mode: rows are 80 bytes apart.
  {
    DevicePc pc;
    pc::Regs r{};
    r.ax(0x0001);
    pc::Int10(*pc.m, r);
    pc.con.attribute = 0x1F;
    pc::BiosSetCursor(*pc.m, 5, 2);
    ansi::PutCell(pc.con, 'W');
    const uint8_t* cells = pc::SegmentBytes(*pc.m, pc::kColourSegment);
    EXPECT_EQ(cells[(2 * 40 + 5) * 2], 'W');
    EXPECT_EQ(cells[(2 * 40 + 5) * 2 + 1], 0x1F);
  }
}

TEST(PutCell, NeverLeavesVideoMemory) {
  DevicePc pc;
  // A column count no real mode has: the offset wraps inside the adapter's memory.
  pc::Poke16(*pc.m, pc::kBdaColumns, 0xFFFF);
  pc::BiosSetCursor(*pc.m, 255, 255);
  ansi::PutCell(pc.con, 'X');
  const uint8_t* const begin = pc.m->video.data();
  const uint8_t* const end = begin + pc.m->video.size();
  const uint8_t* cell = kit::CellAddress(*pc.m, 255, 255);
  ASSERT_TRUE(cell >= begin && cell + 2 <= end);
  EXPECT_EQ(cell[0], 'X');
  pc.con.windowRight = 255;
  pc.con.windowBottom = 255;
  ansi::ScrollWindowUp(pc.con);  // every path computes in-range addresses (ASan watches)
  // The last thing the scroll does is blank the window's bottom row, wherever its cells lie.
  for (unsigned x = 0; x <= 255; ++x) {
    cell = kit::CellAddress(*pc.m, x, 255);
    ASSERT_TRUE(cell >= begin && cell + 2 <= end) << x;
    EXPECT_EQ(cell[0], ' ') << x;
    EXPECT_EQ(cell[1], pc.con.attribute) << x;
  }
}

TEST(DecideSnow, OnlyAPlainColourCardSnows) {
  struct Row {
    pc::Adapter adapter;
    bool snow;
  };
  for (const Row& r : {Row{pc::Adapter::Vga, false}, Row{pc::Adapter::Ega, false}, Row{pc::Adapter::Cga, true},
                       Row{pc::Adapter::Mda, false}}) {
    DevicePc pc(r.adapter);
    pc.con.snow = !r.snow;  // whatever the console chose is replaced
    ansi::DecideSnow(pc.con);
    EXPECT_EQ(pc.con.snow, r.snow) << static_cast<int>(r.adapter);
  }
}

TEST(Snow, EveryStoreIsSynchronisedOneCellAtATime) {
  DevicePc pc(pc::Adapter::Cga);
  ASSERT_TRUE(pc.con.snow);
  ASSERT_FALSE(pc.m->interruptsOff);

  uint32_t before = pc.host.interruptsDisabled;
  pc.Write("A");
  EXPECT_EQ(pc.host.interruptsDisabled - before, 1u);
  // The last status read before the store showed the visible frame: neither retrace bit
  // (the emulated 3DAh cycles display, horizontal retrace, ..., then four vertical retrace reads).
  const uint32_t lastPhase = (pc.m->statusReads - 1) & 15;
  EXPECT_TRUE(lastPhase < 12 && lastPhase % 2 == 0) << lastPhase;
  EXPECT_FALSE(pc.m->interruptsOff);

  // A glyph in the bottom-right cell: its own store, then 24 x 80 copies and 80 blanks.
  pc.Write("\x1B[25;80H");
  before = pc.host.interruptsDisabled;
  pc.Write("Z");
  EXPECT_EQ(pc.host.interruptsDisabled - before, 1u + 24 * 80 + 80);
  EXPECT_FALSE(pc.m->interruptsOff);
  EXPECT_EQ(support::CharAt(*pc.m, 80, 24), 'Z');

  // Without snow nothing polls the port.
  DevicePc vga;
  const uint32_t reads = vga.m->statusReads;
  vga.Write("\x1B[25;80HZ\n\n");
  EXPECT_EQ(vga.m->statusReads, reads);
  EXPECT_EQ(vga.host.interruptsDisabled, 0u);
}

}  // namespace
