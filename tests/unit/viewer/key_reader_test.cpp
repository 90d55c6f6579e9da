// The key and mouse reader on the script host: key words and pointer moves in, KeyCodes out.
#include "viewer/key_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pc/keyboard.h"
#include "pc/scan_codes.h"
#include "viewer_fixture.h"

namespace {

using viewer_test::Mouse;
using viewer_test::Pc;

// The BIOS key word the script host queues for a plain character.
uint16_t Word(char c) { return pc::AsciiKeyWord(static_cast<uint8_t>(c)); }

// Each key word maps to one KeyCode. Characters keep their value, and extended keys get codes of
// 128 and up. Some codes are shared: Shift-Tab and Ctrl-F11 both give 143, Alt-Q and Ctrl-F12 both
// give 144, and Alt-8 and typed 255 both give 255. All words are queued before any read, and the
// same table must hold with and without a mouse.
TEST(KeyReader, CharacterAndExtendedKeysGiveTheirCodes) {
  struct Case {
    uint16_t word;
    int code;
  };
  const Case cases[] = {
      {Word('a'), 'a'},          {Word('~'), '~'},          {pc::key::kEnter, 13},
      {pc::key::kEscape, 27},    {pc::key::kBackspace, 8},  {0x0082, 130},  // typed character 130
      {0x00FF, 255},             {pc::key::kShiftTab, 143}, {pc::key::kAltQ, 144},
      {0x1900, 153} /* Alt-P */, {pc::key::kAltA, 158},     {pc::key::kAltD, 160},
      {0x2600, 166} /* Alt-L */, {pc::key::kAltZ, 172},     {0x3200, 178} /* Alt-M */,
      {pc::key::kF1, 187},       {pc::key::FunctionKey(6), 192},
      {pc::key::FunctionKey(10), 196},
      {pc::key::kHome, 199},     {pc::key::kUp, 200},       {pc::key::kPgUp, 201},
      {pc::key::kLeft, 203},     {pc::key::kRight, 205},    {pc::key::kEnd, 207},
      {pc::key::kDown, 208},     {pc::key::kPgDn, 209},     {pc::key::kInsert, 210},
      {pc::key::kDelete, 211},   {pc::key::kShiftF1, 212},  {pc::key::kCtrlRight, 244},
      {pc::key::kAlt1, 248},     {0x7F00, 255} /* Alt-8 */, {0x8000, 134} /* Alt-9 */,
      {pc::key::kAlt0, 135},     {pc::key::kAltEquals, 137}, {pc::key::kCtrlPgUp, 138},
      {pc::key::kF11, 139},      {pc::key::kF12, 140},      {pc::key::kCtrlF11, 143},
      {pc::key::kCtrlF12, 144},  {pc::key::kAltF11, 145},   {pc::key::kAltF12, 146},
  };
  for (Mouse mouse : {Mouse::Absent, Mouse::Present}) {
    Pc pc(mouse);
    for (const Case& c : cases) pc.host.Key(c.word);
    for (const Case& c : cases) EXPECT_EQ(pc.Read(), c.code) << std::hex << "word " << c.word;
  }
}

// Extended keys whose scan codes have no KeyCode are read and dropped: the read returns the x
// queued 50 ms later, and ScriptDone shows nothing was left unread.
TEST(KeyReader, ExtendedKeysWithoutACodeAreSwallowed) {
  const uint8_t swallowed[] = {1, 14, 26, 28, 29, 39, 43, 51, 57, 58, 69, 70, 74, 76, 78, 141, 142, 200, 255};
  for (Mouse mouse : {Mouse::Absent, Mouse::Present}) {
    Pc pc(mouse);
    for (uint8_t scan : swallowed) {
      pc.host.Key(static_cast<uint16_t>(scan << 8));
      pc.host.KeyAt(pc.host.NowMs() + 50, Word('x'));
      EXPECT_EQ(pc.Read(), 'x') << "scan " << int{scan};
      EXPECT_TRUE(pc.host.ScriptDone());
    }
  }
}

// Pc runs InitKeyReader, which sets mousePresent and horizontalThreshold: 0 with no mouse, 1 with
// one.
TEST(KeyReader, MouseIsDetectedThroughItsVectorAndReset) {
  Pc none(Mouse::Absent);
  EXPECT_FALSE(none.reader.mousePresent);
  EXPECT_EQ(none.reader.horizontalThreshold, 0);

  Pc present(Mouse::Present);
  EXPECT_TRUE(present.reader.mousePresent);
  EXPECT_EQ(present.reader.horizontalThreshold, 1);

  // A driver whose vector is not set is never called: its reset would centre the pointer.
  Pc unset(Mouse::Absent);
  // The driver state says installed, with the pointer at x 5, but the interrupt vector stays
  // unset. x still being 5 afterwards shows no reset was issued.
  unset.m->mouse.installed = true;
  unset.m->mouse.x = 5;
  viewer::KeyReader reader{};
  viewer::InitKeyReader(unset.con, reader);
  EXPECT_FALSE(reader.mousePresent);
  EXPECT_EQ(unset.m->mouse.x, 5);

  // A vector that leads to no driver: the reset does not answer.
  Pc silent(Mouse::Absent);
  // A nonzero vector with nothing behind it: the reset gets no answer, so the reader still reports
  // no mouse.
  pc::Poke16(*silent.m, pc::kMouseVector, 0x1234);
  viewer::InitKeyReader(silent.con, reader);
  EXPECT_FALSE(reader.mousePresent);
}

// Moves are scripted in 8-pixel cells from the rest place. Up one cell gives 128 and left one
// gives 130, but down and right each need three cells, for 129 and 131. Smaller moves give no
// code, so the queued k is read instead. When both axes pass their threshold, vertical wins ({3,3}
// gives 129). {-9,2} gives 130 only because down 2 is short.
TEST(KeyReader, PointerMovesFromItsRestPlaceGiveDirections) {
  struct Case {
    int dx, dy;  // cells
    int code;    // 0: no event
  };
  const Case cases[] = {
      {0, 0, 0},    {0, -1, 128}, {-1, 0, 130}, {0, 1, 0},     {0, 2, 0},    {0, 3, 129},
      {1, 0, 0},    {2, 0, 0},    {3, 0, 131},  {-5, -5, 128}, {3, 3, 129},  {-1, 3, 129},
      {3, -1, 128}, {1, 1, 0},    {-9, 2, 130}, {30, -30, 128},
  };
  for (const Case& c : cases) {
    Pc pc;
    pc.m->mouse.x = 3;  // the reader puts the pointer at its rest place first
    pc.m->mouse.y = 190;
    pc.host.MouseMove(c.dx * 8, c.dy * 8);
    pc.host.KeyAt(100, Word('k'));
    EXPECT_EQ(pc.Read(), c.code ? c.code : 'k') << c.dx << "," << c.dy;
    // The next call starts from the rest place again.
    if (c.code) {
      EXPECT_EQ(pc.Read(), 'k');
    }
  }
}

// A single button gives its code (left 133, right 132), both at once give none, and a move in the
// same poll wins over a button. A click yields one code, not one per poll.
TEST(KeyReader, ButtonsGiveTheirCodesAndAMoveWins) {
  struct Case {
    bool left, right;
    int dy;
    int code;
  };
  const Case cases[] = {
      {true, false, 0, 133}, {false, true, 0, 132}, {true, true, 0, 0},
      {true, false, 3, 129}, {false, true, -1, 128},
  };
  for (const Case& c : cases) {
    Pc pc;
    // Everything in the same poll, then let go.
    if (c.left) pc.host.MouseButton(0, true, 10);
    if (c.right) pc.host.MouseButton(1, true, 10);
    pc.host.MouseMove(0, c.dy * 8, 10);
    pc.host.MouseButton(0, false, 20);
    pc.host.MouseButton(1, false, 20);
    pc.host.KeyAt(1000, Word('k'));
    EXPECT_EQ(pc.Read(), c.code ? c.code : 'k');
    if (c.code) {
      EXPECT_EQ(pc.Read(), 'k') << "one code per click";
    }
  }
}

// Holding the right button from 10 to 1000 ms repeats 132: the first at 210 ms or later, then one
// every 200 to 205 ms, five in all before q at 1500.
TEST(KeyReader, HeldButtonRepeatsAboutEvery200Ms) {
  Pc pc;
  pc.host.MouseButton(1, true, 10);
  pc.host.MouseButton(1, false, 1000);
  pc.host.KeyAt(1500, Word('q'));
  std::vector<uint64_t> times;
  // Reads until q; any other code fails the test at once.
  for (viewer::KeyCode code; (code = pc.Read()) != 'q';) {
    ASSERT_EQ(code, 132);
    times.push_back(pc.host.NowMs());
  }
  ASSERT_EQ(times.size(), 5u);
  EXPECT_GE(times[0], 210u);
  for (size_t i = 1; i < times.size(); ++i) {
    EXPECT_GE(times[i] - times[i - 1], 200u);
    EXPECT_LE(times[i] - times[i - 1], 205u);
  }
}

// A key already in the BIOS buffer comes back after a single poll, with no lock bit set. If that
// poll also sees a pointer move, the move's code comes first and the key stays queued for the next
// read.
TEST(KeyReader, WaitingKeyComesAfterOnePollUnlessThePollSeesTheMouse) {
  Pc pc;
  pc::KeyboardPress(*pc.m, Word('a'));
  EXPECT_EQ(pc.Read(), 'a');
  EXPECT_EQ(pc.reader.lockLightCounter, 1);  // one poll, and no lock touched with a key waiting
  EXPECT_EQ(pc.Flags(), 0);

  pc::KeyboardPress(*pc.m, Word('b'));
  pc.host.MouseMove(-8, 0, pc.host.NowMs());
  EXPECT_EQ(pc.Read(), 130);
  EXPECT_EQ(pc.Read(), 'b');  // still waiting
}

// The flags seen at each idle poll, as runs of (flags, polls).
std::vector<std::pair<int, int>> Runs(const std::vector<uint8_t>& flags) {
  std::vector<std::pair<int, int>> runs;
  for (uint8_t f : flags) {
    if (runs.empty() || runs.back().first != f) runs.emplace_back(f, 0);
    ++runs.back().second;
  }
  return runs;
}

// While it waits with a mouse, the reader cycles the lock lights on its poll counter: one poll
// with none, then 1000 polls each of Num, none, Caps, none and Scroll, then 999 of none before Num
// again. The counter lives in the reader, so the second read carries on the cycle; x stops it
// inside the Scroll run, between 4001 and 5001, and the flags end at 0.
TEST(KeyReader, LockLightsChaseWhileItWaits) {
  Pc pc;
  pc.host.KeyAt(5000, Word('x'));
  pc.host.KeyAt(7500, Word('y'));  // some 1500 polls past the wrap: all lights off
  EXPECT_EQ(pc.Read(), 'x');
  const int16_t stoppedAt = pc.reader.lockLightCounter;
  EXPECT_GT(stoppedAt, 4001);  // in the Scroll Lock phase
  EXPECT_LT(stoppedAt, 5001);
  EXPECT_EQ(pc.Read(), 'y');  // the chase goes on where it stopped
  EXPECT_EQ(pc.Flags(), 0);

  const int none = 0, num = pc::kNumLockBit, caps = pc::kCapsLockBit, scroll = pc::kScrollLockBit;
  const std::vector<std::pair<int, int>> runs = Runs(pc.host.flagsAtIdlePoll);
  ASSERT_GE(runs.size(), 8u);
  const std::vector<std::pair<int, int>> expected = {
      {none, 1},    {num, 1000},  {none, 1000}, {caps, 1000},
      {none, 1000}, {scroll, 1000}, {none, 999}, {num, runs[7].second}};
  // The call boundary falls inside the Scroll Lock run and leaves it whole.
  const std::vector<std::pair<int, int>> seen(runs.begin(), runs.begin() + 8);
  EXPECT_EQ(seen, expected);
}

// In the chase's Caps Lock run, letter case flips: b comes as B and shifted B as b, while 7 is
// unchanged. In the Num Lock run and the all-off run, letters stay as typed.
TEST(KeyReader, CapsLockOfTheChaseMakesCapitals) {
  Pc pc;
  pc.host.KeyAt(500, Word('a'));    // Num Lock phase
  pc.host.KeyAt(2500, Word('b'));   // Caps Lock phase
  pc.host.KeyAt(2600, Word('B'));   // shifted: the other case
  pc.host.KeyAt(2700, Word('7'));   // not a letter
  pc.host.KeyAt(3500, Word('c'));   // all off again
  EXPECT_EQ(pc.Read(), 'a');
  EXPECT_EQ(pc.Read(), 'B');
  EXPECT_EQ(pc.Read(), 'b');
  EXPECT_EQ(pc.Read(), '7');
  EXPECT_EQ(pc.Read(), 'c');
}

// Without a mouse there is no idle polling and so no chase. The read blocks with Num Lock cleared,
// then restores the bit as it was, on or off.
TEST(KeyReader, NoMouseNoChaseAndNumLockIsOffOnlyDuringTheRead) {
  Pc pc(Mouse::Absent);
  viewer::SetNumLock(pc.con, true);
  pc.host.KeyAt(8000, Word('a'));
  EXPECT_EQ(pc.Read(), 'a');
  EXPECT_EQ(pc.Flags(), pc::kNumLockBit);
  EXPECT_TRUE(pc.host.flagsAtIdlePoll.empty());
  ASSERT_FALSE(pc.host.flagsAtBlockingRead.empty());
  for (uint8_t f : pc.host.flagsAtBlockingRead) EXPECT_EQ(f, 0);

  viewer::SetNumLock(pc.con, false);
  pc.host.KeyAt(9000, Word('b'));
  EXPECT_EQ(pc.Read(), 'b');
  EXPECT_FALSE(viewer::NumLockIsOn(pc.con));
}

// A read that ends during the chase's Num Lock run leaves Num Lock on.
TEST(KeyReader, NumLockComesBackAfterAReadInItsPhase) {
  Pc pc;
  pc.host.KeyAt(400, Word('a'));
  EXPECT_EQ(pc.Read(), 'a');
  EXPECT_TRUE(viewer::NumLockIsOn(pc.con));
}

// Each switch sets or clears only its own bit of the BIOS key flags byte (Num 0x20, Caps 0x40,
// Scroll 0x10). Starting bytes of 0x00, 0xFF and 0x8F check that the other bits survive both
// calls.
TEST(KeyReader, LockSwitchesChangeOnlyTheirBit) {
  struct Case {
    void (*set)(kit::Console&, bool);
    uint8_t bit;
  };
  const Case cases[] = {{viewer::SetNumLock, 0x20}, {viewer::SetCapsLock, 0x40}, {viewer::SetScrollLock, 0x10}};
  for (const Case& c : cases) {
    for (uint8_t start : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x8F}}) {
      Pc pc(Mouse::Absent);
      pc.m->low[pc::kBdaKeyFlags] = start;
      c.set(pc.con, true);
      EXPECT_EQ(pc.Flags(), start | c.bit);
      c.set(pc.con, false);
      EXPECT_EQ(pc.Flags(), start & ~c.bit);
    }
  }
}

// With the script used up, a read throws host::ScriptExhausted, with a mouse and without one.
TEST(KeyReader, WaitingWithNoScriptLeftEndsTheRunInsteadOfHanging) {
  Pc pc;
  EXPECT_THROW(pc.Read(), host::ScriptExhausted);
  Pc keyboardOnly(Mouse::Absent);
  EXPECT_THROW(keyboardOnly.Read(), host::ScriptExhausted);
}

}  // namespace
