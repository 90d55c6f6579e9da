// INT 10h as each adapter answers it, and the BIOS data area behind it.
#include <gtest/gtest.h>

#include "host/script_host.h"
#include "pc/video_bios.h"
#include "support/pc_fixture.h"

namespace {

using Pc = support::Pc<>;

struct AdapterCase {
  pc::Adapter adapter;
  bool stateSize;   // 1Ch: VGA only
  bool addressing;  // 12h BL=32h: VGA only
  bool egaInfo;     // 12h BL=10h: EGA and VGA
  uint8_t mode;
};

class VideoBios : public testing::TestWithParam<AdapterCase> {};

TEST_P(VideoBios, AnswersTheEnhancedAdapterQueriesAsItsAdapterWould) {
  const AdapterCase& c = GetParam();
  Pc p(c.adapter);

  pc::Regs r{};
  r.ax(0x1C00);  // INT 10h AH=1Ch AL=00h: state buffer size
  r.cx(0x0007);
  pc::Int10(*p.m, r);
  EXPECT_EQ(r.al == 0x1C, c.stateSize);

  r = pc::Regs{};
  r.ax(0x1200);  // INT 10h AH=12h BL=32h: enable video addressing
  r.bl = 0x32;
  pc::Int10(*p.m, r);
  EXPECT_EQ(r.al == 0x12, c.addressing);

  r = pc::Regs{};
  r.ah = 0x12;  // INT 10h AH=12h BL=10h: EGA information
  r.bl = 0x10;
  r.bh = 0xFF;
  r.cx(0xFFFF);
  pc::Int10(*p.m, r);
  EXPECT_EQ(r.cx() != 0xFFFF, c.egaInfo);
  EXPECT_EQ(r.bh != 0xFF, c.egaInfo);
  if (c.egaInfo) {
    EXPECT_EQ(r.bh, 0);  // a colour display
  }
}

TEST_P(VideoBios, StartsInItsTextModeWithABlankScreenInItsSegment) {
  const AdapterCase& c = GetParam();
  Pc p(c.adapter);
  pc::Regs r{};
  r.ah = 0x0F;  // INT 10h AH=0Fh: current mode
  pc::Int10(*p.m, r);
  EXPECT_EQ(r.al, c.mode);
  EXPECT_EQ(r.ah, 80);
  EXPECT_EQ(r.bh, 0);
  EXPECT_EQ(pc::Peek16(*p.m, pc::kBdaColumns), 80);
  EXPECT_EQ(pc::Peek8(*p.m, pc::kBdaRowsMinus1), 24);

  const uint16_t segment = c.mode == 7 ? pc::kMonoSegment : pc::kColourSegment;
  EXPECT_EQ(pc::VisibleSegment(*p.m), segment);
  const uint8_t* cells = pc::SegmentBytes(*p.m, segment);
  for (int i = 0; i < pc::kScreenBytes; i += 2) {
    ASSERT_EQ(cells[i], ' ') << i;
    ASSERT_EQ(cells[i + 1], 0x07) << i;
  }
  // The default cursor: the last two scan lines of the cell.
  r = pc::Regs{};
  r.ah = 0x03;
  pc::Int10(*p.m, r);
  EXPECT_EQ(r.ch, c.mode == 7 ? 0x0B : 0x06);
  EXPECT_EQ(r.cl, c.mode == 7 ? 0x0C : 0x07);
  EXPECT_EQ(r.dx(), 0);
}

INSTANTIATE_TEST_SUITE_P(Adapters, VideoBios,
                         testing::Values(AdapterCase{pc::Adapter::Vga, true, true, true, 3},
                                         AdapterCase{pc::Adapter::Ega, false, false, true, 3},
                                         AdapterCase{pc::Adapter::Cga, false, false, false, 3},
                                         AdapterCase{pc::Adapter::Mda, false, false, false, 7}));

TEST(VideoBios, SetModeKeepsToTheAdaptersTextModes) {
  struct Case {
    pc::Adapter adapter;
    uint8_t asked, got, columns;
  };
  const Case cases[] = {
      {pc::Adapter::Vga, 3, 3, 80},    {pc::Adapter::Vga, 1, 1, 40},
      {pc::Adapter::Vga, 2, 2, 80},    {pc::Adapter::Vga, 7, 3, 80},  // no mode 7 on colour
      {pc::Adapter::Vga, 0x13, 3, 80}, {pc::Adapter::Cga, 0x04, 3, 80},
      {pc::Adapter::Mda, 3, 7, 80},    {pc::Adapter::Vga, 0x83, 3, 80},
  };
  for (const Case& c : cases) {
    Pc p(c.adapter);
    pc::Regs r{};
    r.ah = 0x00;  // INT 10h AH=00h: set mode
    r.al = c.asked;
    pc::Int10(*p.m, r);
    EXPECT_EQ(pc::VideoMode(*p.m), c.got) << int(c.asked);
    EXPECT_EQ(pc::BiosColumns(*p.m), c.columns) << int(c.asked);
  }
}

TEST(VideoBios, CursorPositionAndShapeLiveInTheBiosDataArea) {
  Pc p;
  pc::Regs r{};
  r.ah = 0x02;  // INT 10h AH=02h: set cursor, page 0
  r.dh = 11;
  r.dl = 39;
  pc::Int10(*p.m, r);
  EXPECT_EQ(pc::Peek8(*p.m, pc::kBdaCursorPos), 39);
  EXPECT_EQ(pc::Peek8(*p.m, pc::kBdaCursorPos + 1), 11);

  r = pc::Regs{};
  r.ah = 0x02;  // page 1 has its own cursor
  r.bh = 1;
  r.dx(0x0102);
  pc::Int10(*p.m, r);
  EXPECT_EQ(pc::Peek16(*p.m, pc::kBdaCursorPos + 2), 0x0102);
  EXPECT_EQ(pc::Peek16(*p.m, pc::kBdaCursorPos), 0x0B27);

  r = pc::Regs{};
  r.ah = 0x01;  // INT 10h AH=01h: cursor shape, hidden by bit 5
  r.cx(0x2000);
  pc::Int10(*p.m, r);
  EXPECT_EQ(pc::Peek16(*p.m, pc::kBdaCursorShape), 0x2000);

  // A host writes the BIOS data area directly; AH=03h reads what is there.
  pc::Poke16(*p.m, pc::kBdaCursorPos, 0x1804);
  r = pc::Regs{};
  r.ah = 0x03;
  pc::Int10(*p.m, r);
  EXPECT_EQ(r.dh, 0x18);
  EXPECT_EQ(r.dl, 0x04);
  EXPECT_EQ(r.cx(), 0x2000);

  uint8_t column = 0, row = 0;
  pc::BiosGetCursor(*p.m, column, row);
  EXPECT_EQ(column, 4);
  EXPECT_EQ(row, 24);
  pc::BiosSetCursor(*p.m, 79, 0);
  int c1 = 0, r1 = 0;
  support::CursorAt(*p.m, c1, r1);
  EXPECT_EQ(c1, 80);
  EXPECT_EQ(r1, 1);
}

TEST(VideoBios, FunctionsTheMachineLacksLeaveTheRegistersAlone) {
  for (pc::Adapter adapter : {pc::Adapter::Vga, pc::Adapter::Cga}) {
    Pc p(adapter);
    for (uint8_t ah : {0x0E, 0x1A, 0x55}) {
      pc::Regs r{};
      r.ax(static_cast<uint16_t>(ah << 8 | 0x34));
      r.bx(0x5678);
      r.cx(0x9ABC);
      r.dx(0xDEF0);
      pc::Int10(*p.m, r);
      EXPECT_EQ(r.ax(), ah << 8 | 0x34);
      EXPECT_EQ(r.bx(), 0x5678);
      EXPECT_EQ(r.cx(), 0x9ABC);
      EXPECT_EQ(r.dx(), 0xDEF0);
    }
  }
}

}  // namespace
