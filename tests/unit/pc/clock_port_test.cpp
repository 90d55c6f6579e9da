// Port 3DAh, the snow-safe store, the speaker and the clock.
#include <gtest/gtest.h>

#include "pc/display_status.h"
#include "pc/speaker.h"
#include "pc/timer.h"
#include "support/pc_fixture.h"

namespace {

using Pc = support::Pc<>;

TEST(StatusPort, RetraceBitsCycleAndOtherPortsFloat) {
  Pc p;
  bool displayOn = false, horizontal = false, vertical = false;
  for (int i = 0; i < 32; ++i) {
    const uint8_t s = pc::InPort(*p.m, 0x3DA);
    displayOn |= (s & 0x01) == 0;
    horizontal |= (s & 0x09) == 0x01;
    vertical |= (s & 0x08) != 0;
    if (s & 0x08) {
      EXPECT_TRUE(s & 0x01);  // a vertical retrace is a retrace too
    }
  }
  EXPECT_TRUE(displayOn && horizontal && vertical);
  EXPECT_EQ(pc::InPort(*p.m, 0x3BA), 0xFF);
}

TEST(StatusPort, EveryRetraceWaitEndsWhereverTheCycleStands) {
  Pc p;
  for (uint32_t phase = 0; phase < 64; ++phase) {
    p.m->statusReads = phase;
    pc::WaitRetraceStart(*p.m);
    EXPECT_LE(p.m->statusReads - phase, 20u) << phase;
    // It ends on a read that saw a retrace: the start of a horizontal one or a vertical one.
    p.m->statusReads -= 1;
    EXPECT_TRUE(pc::InPort(*p.m, 0x3DA) & 0x01) << phase;
  }
}

TEST(StatusPort, SnowSafeStoreStoresAndEnablesInterruptsAgain) {
  Pc p;
  uint8_t cell[2] = {0, 0};
  pc::SnowSafeStore(*p.m, cell, 'S', 0x1F);
  EXPECT_EQ(cell[0], 'S');
  EXPECT_EQ(cell[1], 0x1F);
  EXPECT_EQ(p.host.interruptsDisabled, 1u);
  EXPECT_FALSE(p.m->interruptsOff);
}

TEST(Speaker, ToneOnAndOffReachTheHostOnce) {
  Pc p;
  pc::WaitMs(*p.m, 5);
  pc::SpeakerOn(*p.m, 440);
  EXPECT_TRUE(p.m->toneOn);
  EXPECT_EQ(p.m->toneHz, 440);
  pc::WaitMs(*p.m, 250);
  pc::SpeakerOff(*p.m);
  pc::SpeakerOff(*p.m);
  ASSERT_EQ(p.host.tones.size(), 2u);
  EXPECT_EQ(p.host.tones[0].at, 5u);
  EXPECT_EQ(p.host.tones[0].hz, 440);
  EXPECT_EQ(p.host.tones[1].at, 255u);
  EXPECT_EQ(p.host.tones[1].hz, 0);
}

TEST(Clock, WaitMsAdvancesTheVirtualClockExactly) {
  Pc p;
  EXPECT_EQ(pc::NowMs(*p.m), 0u);
  pc::WaitMs(*p.m, 0);
  EXPECT_EQ(pc::NowMs(*p.m), 0u);
  pc::WaitMs(*p.m, 1);
  pc::WaitMs(*p.m, 1000);
  EXPECT_EQ(pc::NowMs(*p.m), 1001u);
}

// A wait longer than the host's int milliseconds is still a wait of that length, not a wait for
// input that never ends (or ends at the first key).
TEST(Clock, WaitsBeyondTwoToTheThirtyFirstMillisecondsPassInFull) {
  for (const unsigned ms : {2'147'483'648u, 3'000'000'000u, 4'294'967'295u}) {
    Pc p;
    pc::WaitMs(*p.m, ms);
    EXPECT_EQ(pc::NowMs(*p.m), ms);
  }
}

}  // namespace
