// Video detection per adapter and the direct screen writer.
#include <gtest/gtest.h>

#include "kit/direct_screen.h"
#include "kit/video_detect.h"
#include "pc/regs.h"
#include "pc/video_bios.h"
#include "support/console_fixture.h"

namespace {

using Pc = support::ConsolePc<>;

// Expected result of video detection for one adapter: the text buffer segment, whether stores wait
// to avoid snow, and what the probe answers on a colour buffer.
struct DetectCase {
  pc::Adapter adapter;
  uint16_t segment;
  bool snowWait;
  uint8_t answeredBy;  // which probe query answers on a colour mode
};

class DetectVideoOn : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectVideoOn, FindsTheBufferAndWhetherItSnows) {
  const DetectCase& c = GetParam();
  Pc p(c.adapter);
  kit::VideoState video{};
  video.zeroShapeHidesCursor = true;
  kit::DetectVideo(*p.m, video);
  EXPECT_EQ(video.screenSegment, c.segment);
  EXPECT_EQ(video.snowWait, c.snowWait);
  EXPECT_TRUE(video.zeroShapeHidesCursor);  // a program's own setting survives detection
  // The probe is checked only on the colour buffer; the monochrome case gets its own test below.
  if (c.segment == pc::kColourSegment) {
    EXPECT_EQ(kit::EnhancedAdapterProbe(*p.m), c.answeredBy);
  }
}

// Mode 7 is decided without a probe: on a monochrome adapter, which answers none of the
// queries, a probe would have turned the snow wait on.
INSTANTIATE_TEST_SUITE_P(Adapters, DetectVideoOn,
                         ::testing::Values(DetectCase{pc::Adapter::Mda, 0xB000, false, 0},
                                           DetectCase{pc::Adapter::Vga, 0xB800, false, 1},
                                           DetectCase{pc::Adapter::Ega, 0xB800, false, 3},
                                           DetectCase{pc::Adapter::Cga, 0xB800, true, 0}));

TEST(DetectVideo, MonochromeAdapterAnswersNoProbeQuery) {
  Pc p(pc::Adapter::Mda);
  EXPECT_EQ(kit::EnhancedAdapterProbe(*p.m), 0);
}

TEST(ComposeAttribute, PacksBackgroundAboveForegroundWithoutSpecialCases) {
  // ComposeAttribute is background << 4 plus foreground with no masking. 12 << 4 = 0xC0 plus 15
  // gives 0xCF, and 17 = 0x11 carries into the background bits.
  EXPECT_EQ(kit::ComposeAttribute(14, 1), 0x1E);
  EXPECT_EQ(kit::ComposeAttribute(7, 0), 0x07);
  EXPECT_EQ(kit::ComposeAttribute(15, 12), 0xCF);  // a bright background sets blink
  EXPECT_EQ(kit::ComposeAttribute(17, 0), 0x11);   // a foreground above 15 spills over
}

TEST(RepeatChar, CountsAbove80GiveOneCharacter) {
  // Counts from 0 to 80 give that many copies; 81 and up give a single character.
  EXPECT_EQ(kit::RepeatChar(0, '*'), "");
  EXPECT_EQ(kit::RepeatChar(1, '*'), "*");
  EXPECT_EQ(kit::RepeatChar(80, '*'), std::string(80, '*'));
  EXPECT_EQ(kit::RepeatChar(81, '*'), "*");
  EXPECT_EQ(kit::RepeatChar(255, '*'), "*");
}

TEST(PutText, WrapsPastColumn80AndLeavesCursorAndAttributeAlone) {
  Pc p;
  kit::VideoState video{};
  kit::DetectVideo(*p.m, video);
  kit::GoToCell(p.con, 10, 5);
  const uint8_t consoleAttribute = p.con.attribute;
  // PutText stores straight into the buffer. "AB" at (80, 1) wraps so that 'B' lands at (1, 2) and
  // the cell after it is untouched. The cursor stays at (10, 5) and the console attribute does not
  // change.
  kit::PutText(*p.m, video, 80, 1, 0x1E, kit::CountedString<10>("AB"));
  EXPECT_EQ(support::CharAt(*p.m, 80, 1), 'A');
  EXPECT_EQ(p.Attr(80, 1), 0x1E);
  EXPECT_EQ(support::CharAt(*p.m, 1, 2), 'B');
  EXPECT_EQ(p.Attr(1, 2), 0x1E);
  EXPECT_EQ(support::CharAt(*p.m, 2, 2), ' ');
  EXPECT_EQ(p.Attr(2, 2), 0x07);
  EXPECT_EQ(p.Cursor(), std::make_pair(10, 5));
  EXPECT_EQ(p.con.attribute, consoleAttribute);
}

TEST(PutText, PaintsAFieldFromTheThreeOperations) {
  Pc p;
  kit::VideoState video{};
  kit::DetectVideo(*p.m, video);
  // Writes eight 0xB0 characters from column 20 of row 12. substr(18, 10) covers columns 19 to 28,
  // so a blank must sit on each side, and every written cell must have ComposeAttribute(15, 1) =
  // 0x1F.
  kit::PutText(*p.m, video, 20, 12, kit::ComposeAttribute(15, 1), kit::RepeatChar(8, 0xB0));
  EXPECT_EQ(support::ScreenRow(*p.m, 12).substr(18, 10), " " + std::string(8, '\xB0') + " ");
  for (int c = 20; c < 28; ++c) EXPECT_EQ(p.Attr(c, 12), 0x1F) << c;
  kit::PutText(*p.m, video, 1, 1, 0x70, "");
  EXPECT_EQ(p.Attr(1, 1), 0x07);  // an empty text writes nothing
  // On the VGA no store turns interrupts off.
  EXPECT_EQ(p.host.interruptsDisabled, 0u);
}

TEST(PutText, WritesTheMonochromeBufferInMode7) {
  Pc p(pc::Adapter::Mda);
  kit::VideoState video{};
  kit::DetectVideo(*p.m, video);
  kit::PutText(*p.m, video, 1, 25, 0x70, "mono");
  EXPECT_EQ(p.Row(25), "mono");
  // Row 25 begins at byte 24 * 160 of the monochrome buffer, since an 80-cell row takes 160 bytes.
  EXPECT_EQ(pc::SegmentBytes(*p.m, pc::kMonoSegment)[24 * 160], 'm');
}

TEST(PutText, UnderSnowEveryCellIsOneSynchronisedStore) {
  Pc p(pc::Adapter::Cga);
  kit::VideoState video{};
  kit::DetectVideo(*p.m, video);
  ASSERT_TRUE(video.snowWait);
  const uint32_t readsBefore = p.m->statusReads;
  // "snow" at (3, 4) fills columns 3 to 6. With snowWait, each of the four cells turns interrupts
  // off once and reads the status port at least once, and interrupts end up on.
  kit::PutText(*p.m, video, 3, 4, 0x4E, "snow");
  EXPECT_EQ(p.Row(4), "  snow");
  EXPECT_EQ(p.Attr(6, 4), 0x4E);
  EXPECT_EQ(p.host.interruptsDisabled, 4u);
  EXPECT_FALSE(p.m->interruptsOff);
  EXPECT_GE(p.m->statusReads - readsBefore, 4u);  // each store waited on the status port
}

}  // namespace
