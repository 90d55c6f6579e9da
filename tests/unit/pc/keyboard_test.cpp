// The BIOS key ring buffer, Caps Lock and Ctrl-Break.
#include <gtest/gtest.h>

#include "pc/keyboard.h"
#include "support/pc_fixture.h"

namespace {

using Pc = support::Pc<>;

// Fifteen presses fill the buffer and the sixteenth is refused; taking ten and pressing ten more
// makes the ring wrap, and the fifteen keys then held must still come out in press order.
TEST(KeyBuffer, FifteenKeysFitTheSixteenthIsRefusedAndOrderSurvivesTheWrap) {
  Pc p;
  pc::Machine& m = *p.m;
  // Every word keeps scan code 0x1E and raises only the low byte, so each press is told apart by
  // its position in the order.
  for (uint16_t i = 0; i < 15; ++i) EXPECT_TRUE(pc::KeyboardPress(m, 0x1E00 + 'a' + i)) << i;
  EXPECT_TRUE(pc::KeyBufferFull(m));
  EXPECT_FALSE(pc::KeyboardPress(m, 0x2C7A));
  for (uint16_t i = 0; i < 10; ++i) EXPECT_EQ(pc::KeyBufferTake(m), 0x1E00 + 'a' + i);
  // The ring wraps past its end at 0040:003Eh.
  for (uint16_t i = 15; i < 25; ++i) EXPECT_TRUE(pc::KeyboardPress(m, 0x1E00 + 'a' + i)) << i;
  EXPECT_FALSE(pc::KeyboardPress(m, 0x2C7A));
  for (uint16_t i = 10; i < 25; ++i) {
    // The head is an offset from the BIOS data segment at 0x400, so it must lie between the
    // buffer's start and end less 0x400, and the word stored at 0x400 plus the head is the next
    // one KeyBufferTake returns.
    const uint16_t head = pc::Peek16(m, pc::kBdaKeyHead);
    EXPECT_GE(head, pc::kBdaKeyBuffer - 0x400);
    EXPECT_LT(head, pc::kBdaKeyBufferEnd - 0x400);
    EXPECT_EQ(pc::Peek16(m, static_cast<uint16_t>(0x400 + head)), 0x1E00 + 'a' + i);  // the word at the head
    EXPECT_EQ(pc::KeyBufferTake(m), 0x1E00 + 'a' + i);
  }
  EXPECT_TRUE(pc::KeyBufferEmpty(m));
}

TEST(KeyBuffer, CapsLockSwapsTheCaseOfLettersOnly) {
  struct Case {
    uint16_t word;
    bool caps;
    uint16_t stored;
  };
  const Case cases[] = {
      {0x1E61, true, 0x1E41},   // a -> A
      {0x1E41, true, 0x1E61},   // Shift-A -> a, as the keyboard does
      {0x2C7A, true, 0x2C5A},   // z -> Z
      {0x1E61, false, 0x1E61},  // lock off: unchanged
      {0x0231, true, 0x0231},   // digits unchanged
      {0x1A5B, true, 0x1A5B},   // [ unchanged
      {0x1E01, true, 0x1E01},   // Ctrl-A unchanged
      {0x1E00, true, 0x1E00},   // Alt-A unchanged
      {0x0082, true, 0x0082},   // a byte typed on the numeric pad
  };
  for (const Case& c : cases) {
    Pc p;
    // Poke8 writes the whole flags byte, so each case has only the Caps Lock bit set or none; a
    // fresh Pc per case starts with an empty buffer.
    pc::Poke8(*p.m, pc::kBdaKeyFlags, c.caps ? pc::kCapsLockBit : 0);
    ASSERT_TRUE(pc::KeyboardPress(*p.m, c.word));
    EXPECT_EQ(pc::KeyBufferTake(*p.m), c.stored) << std::hex << c.word << " caps " << c.caps;
  }
}

// The two keys pressed before the break are dropped: word 0 is the only one left, and breakPending
// records the break.
TEST(KeyBuffer, CtrlBreakFlushesNotesTheBreakAndQueuesWordZero) {
  Pc p;
  pc::KeyboardPress(*p.m, 0x1E61);
  pc::KeyboardPress(*p.m, 0x3062);
  pc::KeyboardBreak(*p.m);
  EXPECT_TRUE(p.m->breakPending);
  EXPECT_EQ(pc::KeyBufferTake(*p.m), 0x0000);
  EXPECT_TRUE(pc::KeyBufferEmpty(*p.m));
}

// After two reads the buffer reports no key, so each BiosReadKey removes one word, oldest first.
TEST(KeyBuffer, BiosReadAndPollTakeFromTheHead) {
  Pc p;
  EXPECT_FALSE(pc::BiosKeyAvailable(*p.m));
  pc::KeyboardPress(*p.m, 0x4800);
  pc::KeyboardPress(*p.m, 0x011B);
  EXPECT_TRUE(pc::BiosKeyAvailable(*p.m));
  EXPECT_EQ(pc::BiosReadKey(*p.m), 0x4800);
  EXPECT_EQ(pc::BiosReadKey(*p.m), 0x011B);
  EXPECT_FALSE(pc::BiosKeyAvailable(*p.m));
}

// Control characters take the scan code of their letter key, as 0x01 shares 0x1E with 'a' and 0x1A
// shares 0x2C with 'z'; a character with no key, such as 0x80 or 0x00, gives word 0.
TEST(KeyBuffer, AsciiKeyWordsAreTheUsKeyboardsKeys) {
  const std::pair<uint8_t, uint16_t> cases[] = {
      {'a', 0x1E61}, {'A', 0x1E41}, {'z', 0x2C7A}, {'0', 0x0B30}, {'1', 0x0231}, {' ', 0x3920},
      {'!', 0x0221}, {'~', 0x297E}, {'/', 0x352F}, {'\r', 0x1C0D}, {0x1B, 0x011B}, {'\b', 0x0E08},
      {'\t', 0x0F09}, {0x01, 0x1E01}, {0x1A, 0x2C1A}, {0x80, 0}, {0x00, 0},
  };
  for (const auto& [ch, word] : cases) EXPECT_EQ(pc::AsciiKeyWord(ch), word) << int(ch);
}

}  // namespace
