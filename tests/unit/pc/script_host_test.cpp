// The script host: when scripted events reach the PC, the virtual clock, and ending a run whose
// script has run out instead of hanging.
#include <gtest/gtest.h>

#include "pc/timer.h"
#include "pc/keyboard.h"
#include "pc/video_bios.h"
#include "support/pc_fixture.h"

namespace {

using Pc = support::Pc<>;

// Head and tail are byte offsets into a 32-byte ring of two-byte key words. Adding 32 before the
// modulo keeps a wrapped tail from going negative. For example, head 30 and tail 4 give (4 - 30 +
// 32) % 32 / 2 = 3 keys. A full ring can only show 15, because 16 words would make tail equal head
// again.
size_t Queued(const pc::Machine& m) {
  const int head = pc::Peek16(m, pc::kBdaKeyHead), tail = pc::Peek16(m, pc::kBdaKeyTail);
  return static_cast<size_t>((tail - head + 32) % 32 / 2);
}

// An untimed event is delivered only when the program looks and finds the buffer empty. The first
// look brings 'a'. The second finds it still waiting, so nothing more comes. None of this moves
// the virtual clock off zero.
TEST(ScriptHost, UntimedEventsComeOneAtATimeWhenTheProgramLooksWithAnEmptyBuffer) {
  Pc p;
  p.host.Type("abc");
  EXPECT_TRUE(pc::BiosKeyAvailable(*p.m));
  EXPECT_TRUE(pc::BiosKeyAvailable(*p.m));
  EXPECT_EQ(Queued(*p.m), 1u);  // the buffer was not empty at the second look
  EXPECT_EQ(pc::BiosReadKey(*p.m), 0x1E61);
  EXPECT_EQ(pc::BiosReadKey(*p.m), 0x3062);
  EXPECT_EQ(pc::BiosReadKey(*p.m), 0x2E63);
  EXPECT_TRUE(p.host.ScriptDone());
  EXPECT_EQ(p.host.NowMs(), 0u);
}

TEST(ScriptHost, LettingTimePassBringsOnlyTimedEvents) {
  Pc p;
  p.host.Type("a");
  p.host.KeyAt(300, 0x3062);
  // At 100 ms the 300 ms event is not due, and letting time pass never delivers the untimed "a".
  pc::WaitMs(*p.m, 100);
  EXPECT_TRUE(pc::KeyBufferEmpty(*p.m));
  pc::WaitMs(*p.m, 250);
  EXPECT_EQ(p.host.NowMs(), 350u);  // the event did not cut the wait short
  EXPECT_EQ(Queued(*p.m), 1u);
  // The timed key was queued during the wait. The untimed one comes only when this read finds the
  // buffer empty, so the order is reversed from how they were scripted.
  EXPECT_EQ(pc::BiosReadKey(*p.m), 0x3062);
  EXPECT_EQ(pc::BiosReadKey(*p.m), 0x1E61);
}

TEST(ScriptHost, TimedEventsComeInTheOrderOfTheirTimes) {
  Pc p;
  p.host.KeyAt(200, 0x3062);
  p.host.KeyAt(100, 0x1E61);
  p.host.KeyAt(200, 0x2E63);
  // At 150 ms only the 100 ms event is due. At 200 ms both 200 ms events follow it, in the order
  // they were added.
  pc::WaitMs(*p.m, 150);
  EXPECT_EQ(Queued(*p.m), 1u);
  pc::WaitMs(*p.m, 50);
  ASSERT_EQ(Queued(*p.m), 3u);
  EXPECT_EQ(pc::KeyBufferTake(*p.m), 0x1E61);
  EXPECT_EQ(pc::KeyBufferTake(*p.m), 0x3062);
  EXPECT_EQ(pc::KeyBufferTake(*p.m), 0x2E63);
}

TEST(ScriptHost, ABlockingReadJumpsToTheNextTimedEvent) {
  Pc p;
  p.host.recordFrames = true;
  p.host.KeyAt(5000, 0x2C7A);
  EXPECT_EQ(pc::BiosReadKey(*p.m), 0x2C7A);
  EXPECT_EQ(p.host.NowMs(), 5000u);
  EXPECT_EQ(p.host.frames.size(), 1u);  // the screen was shown while the program waited
}

TEST(ScriptHost, KeysThatFindTheBufferFullWaitTheirTurn) {
  Pc p;
  // Twenty keys all fall due at 10 ms, but the ring takes 15. The other five stay with the host
  // until reads make room, and arrive in their original order.
  for (uint16_t i = 0; i < 20; ++i) p.host.KeyAt(10, static_cast<uint16_t>(0x1E00 + 'a' + i));
  pc::WaitMs(*p.m, 10);
  EXPECT_EQ(Queued(*p.m), 15u);
  std::string got;
  // The char cast keeps the low byte of each key word.
  for (int i = 0; i < 20; ++i) got += static_cast<char>(pc::BiosReadKey(*p.m));
  EXPECT_EQ(got, "abcdefghijklmnopqrst");
}

TEST(ScriptHost, ABlockingReadWithNothingLeftEndsTheRun) {
  Pc p;
  p.host.Type("x");
  pc::BiosReadKey(*p.m);
  EXPECT_THROW(pc::BiosReadKey(*p.m), host::ScriptExhausted);
}

TEST(ScriptHost, ABusyPollWithNothingLeftEndsTheRunButNotWhileATimedEventIsAhead) {
  Pc p;
  p.host.idlePollLimit = 10'000;
  p.host.KeyAt(50, 0x1E61);  // 50 ms of busy polling is 50,000 polls: beyond the limit
  while (!pc::BiosKeyAvailable(*p.m)) {
  }
  EXPECT_EQ(p.host.NowMs(), 50u);
  pc::KeyBufferTake(*p.m);
  uint64_t polls = 0;
  EXPECT_THROW(
      for (;;) {
        pc::BiosKeyAvailable(*p.m);
        ++polls;
      },
      host::ScriptExhausted);
  EXPECT_GE(polls, 10'000u);
  EXPECT_LE(polls, 10'001u);
}

TEST(ScriptHost, APollThatNeverEmptiesTheBufferEndsToo) {
  Pc p;
  p.host.idlePollLimit = 1000;
  p.host.Type("ab");
  EXPECT_THROW(
      for (;;) pc::BiosKeyAvailable(*p.m), host::ScriptExhausted);
  EXPECT_FALSE(p.host.ScriptDone());
}

TEST(ScriptHost, TypedBytesWithoutAKeyComeWithScanCodeZero) {
  Pc p;
  // The length is given so the NUL byte is kept; the const char* constructor would stop at it.
  p.host.Type(std::string("\x82\x00", 2));
  EXPECT_EQ(pc::BiosReadKey(*p.m), 0x0082);
  EXPECT_EQ(pc::BiosReadKey(*p.m), 0x0300);  // NUL is Ctrl-2, never the Ctrl-Break word
  EXPECT_FALSE(p.m->breakPending);
}

TEST(ScriptHost, ScreenReadBack) {
  Pc p;
  uint8_t* cells = pc::SegmentBytes(*p.m, pc::kColourSegment);
  // Cells are (row * 80 + column) * 2 bytes in, character then attribute. Zero-based row 2, column
  // 4 gives byte 328, which CharAt reads as column 5, row 3.
  cells[(2 * 80 + 4) * 2] = 'H';
  cells[(2 * 80 + 4) * 2 + 1] = 0x4E;
  cells[(2 * 80 + 5) * 2] = 'i';
  EXPECT_EQ(support::CharAt(*p.m, 5, 3), 'H');
  EXPECT_EQ(support::AttributeAt(*p.m, 5, 3), 0x4E);
  // The trim drops trailing blanks only, so the four leading spaces stay.
  EXPECT_EQ(support::ScreenRowTrimmed(*p.m, 3), "    Hi");
  EXPECT_EQ(support::ScreenRow(*p.m, 3).size(), 80u);
}

}  // namespace
