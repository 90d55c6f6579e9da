// The text console on the script host: start-up, cursor, colours, the output stream, keys,
// Ctrl-Break, the wait and the speaker.
#include <gtest/gtest.h>

#include "kit/console.h"
#include "pc/keyboard.h"
#include "pc/video_bios.h"
#include "support/console_fixture.h"

namespace {

using support::EndCode;
using Pc = support::ConsolePc<>;

// Paints every cell of the buffer the adapter currently shows with one character and one
// attribute; cells are byte pairs with the character first, so the loop steps by two across
// kScreenBytes.
void Fill(Pc& p, uint8_t ch, uint8_t attribute) {
  uint8_t* cells = pc::SegmentBytes(*p.m, pc::VisibleSegment(*p.m));
  for (int i = 0; i < pc::kScreenBytes; i += 2) {
    cells[i] = ch;
    cells[i + 1] = attribute;
  }
}

// Start-up -------------------------------------------------------------------------------------

struct StartCase {
  pc::Adapter adapter;
  // The video mode the console should leave set: 7 on the monochrome adapter, 3 on the others.
  uint8_t mode;
  // Whether the console should guard its stores against snow; true only in the CGA case.
  bool snow;
};

class ConsoleStart : public testing::TestWithParam<StartCase> {};

// Start-up must leave the mode, the snow flag, the break check and a full-screen window set, and
// output must then go to the buffer the adapter shows.
TEST_P(ConsoleStart, ModeSnowBreakCheckAndWindow) {
  Pc p(GetParam().adapter);
  EXPECT_EQ(pc::VideoMode(*p.m), GetParam().mode);
  EXPECT_EQ(p.con.snow, GetParam().snow);
  EXPECT_TRUE(p.con.breakCheck);
  // The window fields are zero-based, so 0..79 by 0..24 is the whole 80 by 25 screen, which the
  // one-based GoToCell addresses as 1..80 and 1..25.
  EXPECT_EQ(p.con.windowLeft, 0);
  EXPECT_EQ(p.con.windowTop, 0);
  EXPECT_EQ(p.con.windowRight, 79);
  EXPECT_EQ(p.con.windowBottom, 24);
  // The whole screen is reachable and no further.
  kit::GoToCell(p.con, 80, 25);
  EXPECT_EQ(p.Cursor(), std::make_pair(80, 25));
  // Output lands in the buffer the adapter shows (B000h for monochrome).
  kit::GoToCell(p.con, 1, 1);
  kit::ConsoleWrite(p.con, 'Q');
  // Only mode 7 uses the monochrome buffer; every other case reads back from the colour buffer.
  const uint16_t segment = GetParam().mode == 7 ? pc::kMonoSegment : pc::kColourSegment;
  EXPECT_EQ(pc::SegmentBytes(*p.m, segment)[0], 'Q');
  // Snow-safe stores on a CGA, and interrupts are always enabled again.
  EXPECT_EQ(p.host.interruptsDisabled > 0, GetParam().snow);
  EXPECT_FALSE(p.m->interruptsOff);
}

INSTANTIATE_TEST_SUITE_P(Adapters, ConsoleStart,
                         testing::Values(StartCase{pc::Adapter::Vga, 3, false},
                                         StartCase{pc::Adapter::Ega, 3, false},
                                         StartCase{pc::Adapter::Cga, 3, true},
                                         StartCase{pc::Adapter::Mda, 7, false}));

// A graphics mode in the BIOS data area makes InitConsole set mode 3, which blanks the screen and
// gives the default attribute 0x07; a text mode such as 2 is kept, and so are its painted 'y'
// rows.
TEST(ConsoleStart, NonTextModeBecomesColourTextTextModeStays) {
  Pc p;
  Fill(p, 'x', 0x1F);
  pc::Poke8(*p.m, pc::kBdaVideoMode, 0x13);  // a graphics mode
  kit::InitConsole(p.con, *p.m);
  EXPECT_EQ(pc::VideoMode(*p.m), 3);
  EXPECT_EQ(p.Row(1), "");  // setting the mode blanked the screen
  EXPECT_EQ(p.con.startAttribute, 0x07);

  Fill(p, 'y', 0x1F);
  pc::Poke8(*p.m, pc::kBdaVideoMode, 2);
  kit::InitConsole(p.con, *p.m);
  EXPECT_EQ(pc::VideoMode(*p.m), 2);
  EXPECT_EQ(p.Row(1), std::string(80, 'y'));
}

TEST(ConsoleStart, StartAttributeIsTheCellUnderTheCursorWithoutBlink) {
  Pc p;
  uint8_t* cells = pc::SegmentBytes(*p.m, pc::kColourSegment);
  // Byte offset of the attribute of zero-based cell (9, 4): (4 * 80 + 9) * 2 + 1 = 659.
  cells[(4 * 80 + 9) * 2 + 1] = 0x9E;  // column 10, row 5
  pc::BiosSetCursor(*p.m, 9, 4);
  kit::InitConsole(p.con, *p.m);
  // 0x9E with the blink bit 0x80 cleared is 0x1E, which becomes both the start attribute and the
  // current one.
  EXPECT_EQ(p.con.startAttribute, 0x1E);
  EXPECT_EQ(p.con.attribute, 0x1E);
  kit::SetForeground(p.con, 20);
  kit::SetBackground(p.con, 3);
  // ResetAttribute returns to the start attribute and undoes the foreground and background set
  // just before.
  kit::ResetAttribute(p.con);
  EXPECT_EQ(p.con.attribute, 0x1E);
}

// Screen and cursor ---------------------------------------------------------------------------

TEST(Console, ClearScreenAndClearToLineEndUseTheCurrentAttribute) {
  Pc p;
  Fill(p, 'x', 0x07);
  p.con.attribute = 0x1E;
  kit::GoToCell(p.con, 40, 3);
  // From column 40, the rest of row 3 is blanked: 41 cells, 40 through 80, in 0x1E. Columns 1 to
  // 39 keep 'x' and 0x07, and the cursor does not move.
  kit::ClearToLineEnd(p.con);
  EXPECT_EQ(support::ScreenRow(*p.m, 3), std::string(39, 'x') + std::string(41, ' '));
  EXPECT_EQ(p.Attr(39, 3), 0x07);
  EXPECT_EQ(p.Attr(40, 3), 0x1E);
  EXPECT_EQ(p.Attr(80, 3), 0x1E);
  EXPECT_EQ(p.Row(2), std::string(80, 'x'));
  EXPECT_EQ(p.Row(4), std::string(80, 'x'));
  EXPECT_EQ(p.Cursor(), std::make_pair(40, 3));

  p.con.attribute = 0x4F;
  // ClearScreen blanks all 25 rows in the current attribute 0x4F and sends the cursor to (1, 1).
  kit::ClearScreen(p.con);
  EXPECT_EQ(p.Cursor(), std::make_pair(1, 1));
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(support::ScreenRow(*p.m, row), std::string(80, ' '));
    EXPECT_EQ(p.Attr(1, row), 0x4F);
    EXPECT_EQ(p.Attr(80, row), 0x4F);
  }
}

TEST(Console, GoToCellIgnoresPositionsOffTheScreen) {
  struct Case {
    int column, row;
    bool moves;
  };
  // A refused position may be off the 80 by 25 screen on any side, and it must leave the cursor
  // where it was.
  const Case cases[] = {{1, 1, true},  {80, 25, true}, {81, 1, false}, {1, 26, false},
                        {0, 5, false}, {5, 0, false},  {-1, 3, false}, {300, 300, false}};
  for (const Case& c : cases) {
    Pc p;
    // Each case gets a fresh machine, first moved to (7, 9), so a refused move shows as the cursor
    // still at (7, 9) through the BIOS and through CursorColumn and CursorRow.
    kit::GoToCell(p.con, 7, 9);
    kit::GoToCell(p.con, c.column, c.row);
    const auto expected = c.moves ? std::make_pair(c.column, c.row) : std::make_pair(7, 9);
    EXPECT_EQ(p.Cursor(), expected) << c.column << "," << c.row;
    EXPECT_EQ(kit::CursorColumn(p.con), expected.first);
    EXPECT_EQ(kit::CursorRow(p.con), expected.second);
  }
}

TEST(Console, SetWindowTakesOnlyAWindowOnTheScreen) {
  struct Case {
    int left, top, right, bottom;
    bool taken;
  };
  const Case cases[] = {
      {11, 6, 30, 10, true},  {1, 1, 80, 25, true},   {7, 3, 7, 3, true},     // one cell
      {30, 6, 11, 10, false}, {11, 10, 30, 6, false},                         // inverted
      {0, 1, 80, 25, false},  {1, 0, 80, 25, false},  {1, 1, 81, 25, false},  // off the screen
      {1, 1, 80, 26, false},  {-5, 1, 10, 5, false},  {300, 1, 310, 5, false},
  };
  for (const Case& c : cases) {
    Pc p;
    // The known window 11,6 to 30,10 is set first, so a refused call must leave exactly those
    // values, each stored one less because the fields are zero-based.
    ASSERT_TRUE(kit::SetWindow(p.con, 11, 6, 30, 10));
    EXPECT_EQ(kit::SetWindow(p.con, c.left, c.top, c.right, c.bottom), c.taken) << c.left << "," << c.top;
    const Case now = c.taken ? c : Case{11, 6, 30, 10, true};
    EXPECT_EQ(p.con.windowLeft, now.left - 1) << c.left << "," << c.top;
    EXPECT_EQ(p.con.windowTop, now.top - 1);
    EXPECT_EQ(p.con.windowRight, now.right - 1);
    EXPECT_EQ(p.con.windowBottom, now.bottom - 1);
  }
  // A 40-column mode has 40 columns to offer.
  Pc p;
  // Mode 1 has 40 columns, so a right edge of 41 is refused and 40 is accepted.
  pc::SetVideoMode(*p.m, 1);
  EXPECT_FALSE(kit::SetWindow(p.con, 1, 1, 41, 25));
  EXPECT_TRUE(kit::SetWindow(p.con, 1, 1, 40, 25));
}

// A window that is no window (its fields written past SetWindow) has no cells: a line end on its
// bottom row scrolls nothing and stores nothing.
TEST(Console, AWindowWithNoCellsScrollsNothing) {
  struct Case {
    uint8_t left, top, right, bottom;
  };
  // In each case right lies below left or bottom lies above top. The cursor goes on zero-based row
  // 24, the last row, for both the snow and the plain store paths, and two line feeds must leave
  // every 'x' row as it was.
  for (const Case& c : {Case{50, 0, 10, 24}, Case{0, 20, 79, 5}, Case{79, 24, 0, 0}}) {
    for (const bool snow : {false, true}) {
      Pc p;
      Fill(p, 'x', 0x07);
      p.con.snow = snow;
      p.con.windowLeft = c.left;
      p.con.windowTop = c.top;
      p.con.windowRight = c.right;
      p.con.windowBottom = c.bottom;
      pc::BiosSetCursor(*p.m, 0, 24);
      kit::ConsoleWrite(p.con, "\n\n");
      for (int row = 1; row <= 25; ++row) ASSERT_EQ(p.Row(row), std::string(80, 'x')) << int(c.left) << " row " << row;
    }
  }
}

TEST(Console, SetForegroundAndSetBackgroundBitRules) {
  struct Case {
    bool foreground;
    uint8_t before, colour, after;
  };
  // Foreground 0 to 15 replaces the low nibble and clears blink: 14 on 0x17 gives 0x1E. Foreground
  // 16 and up takes colour mod 16 plus blink: 20 on 0x17 gives 0x80 | 0x10 | 4 = 0x94. Background
  // takes colour mod 8 into bits 4 to 6 and keeps blink and foreground: 13 on 0x8E gives 5 << 4 |
  // 0x8E = 0xDE.
  const Case cases[] = {
      {true, 0x17, 14, 0x1E},   // background kept
      {true, 0x9E, 4, 0x14},    // 0-15: blink off
      {true, 0x70, 15, 0x7F},
      {true, 0x17, 16, 0x90},   // 16 and up: colour mod 16 with blink
      {true, 0x17, 20, 0x94},
      {true, 0x97, 27, 0x9B},
      {false, 0x8E, 1, 0x9E},   // blink and foreground kept
      {false, 0x0E, 7, 0x7E},
      {false, 0x8E, 13, 0xDE},  // mod 8
      {false, 0xFE, 0, 0x8E},
  };
  for (const Case& c : cases) {
    Pc p;
    p.con.attribute = c.before;
    if (c.foreground) {
      kit::SetForeground(p.con, c.colour);
    } else {
      kit::SetBackground(p.con, c.colour);
    }
    EXPECT_EQ(p.con.attribute, c.after)
        << (c.foreground ? "fg " : "bg ") << int(c.colour) << " on " << std::hex << int(c.before);
  }
}

// ConsoleOutput -------------------------------------------------------------------------------

TEST(ConsoleOutput, WrapsAtColumn80AtOnce) {
  Pc p;
  p.con.attribute = 0x1A;
  kit::GoToCell(p.con, 79, 1);
  // "AB" written from column 79 fills columns 79 and 80 of row 1, and the cursor drops to the next
  // row as soon as column 80 is written.
  kit::ConsoleWrite(p.con, "AB");
  EXPECT_EQ(support::CharAt(*p.m, 79, 1), 'A');
  EXPECT_EQ(support::CharAt(*p.m, 80, 1), 'B');
  EXPECT_EQ(p.Attr(80, 1), 0x1A);
  EXPECT_EQ(p.Cursor(), std::make_pair(1, 2));  // before the next character comes
  kit::ConsoleWrite(p.con, 'C');
  EXPECT_EQ(support::CharAt(*p.m, 1, 2), 'C');
}

TEST(ConsoleOutput, LastCellScrollsAtOnceAndBlanksTheNewRowInTheCurrentAttribute) {
  Pc p;
  // Writing into the last cell (80, 25) scrolls at once: "top" leaves the screen, "second" moves
  // up to row 1, 'Z' ends on row 24, and the new row 25 is blank in 0x4F.
  kit::GoToCell(p.con, 1, 1);
  kit::ConsoleWrite(p.con, "top");
  kit::GoToCell(p.con, 1, 2);
  kit::ConsoleWrite(p.con, "second");
  p.con.attribute = 0x4F;
  kit::GoToCell(p.con, 80, 25);
  kit::ConsoleWrite(p.con, 'Z');
  EXPECT_EQ(p.Row(1), "second");
  EXPECT_EQ(support::CharAt(*p.m, 80, 24), 'Z');
  EXPECT_EQ(support::ScreenRow(*p.m, 25), std::string(80, ' '));
  EXPECT_EQ(p.Attr(1, 25), 0x4F);
  EXPECT_EQ(p.Attr(80, 25), 0x4F);
  EXPECT_EQ(p.Cursor(), std::make_pair(1, 25));
}

TEST(ConsoleOutput, CrLfAndScrollOnTheBottomRow) {
  Pc p;
  kit::GoToCell(p.con, 1, 1);
  kit::ConsoleWrite(p.con, "row1");
  kit::GoToCell(p.con, 10, 24);
  // "abc" fills columns 10 to 12 of row 24 and the CR returns to column 1. Then "xy" overwrites
  // columns 1 and 2, and the LF drops to row 25 while keeping column 3.
  kit::ConsoleWrite(p.con, "abc\r");
  EXPECT_EQ(p.Cursor(), std::make_pair(1, 24));
  kit::ConsoleWrite(p.con, "xy\n");
  EXPECT_EQ(p.Cursor(), std::make_pair(3, 25));  // LF keeps the column
  EXPECT_EQ(p.Row(1), "row1");
  p.con.attribute = 0x30;
  kit::ConsoleWrite(p.con, "\n");  // on row 25: the screen scrolls
  EXPECT_EQ(p.Cursor(), std::make_pair(3, 25));
  EXPECT_EQ(p.Row(1), "");
  // After the scroll the old row 24 is row 23: "xy", seven blanks for columns 3 to 9, then "abc".
  EXPECT_EQ(p.Row(23), "xy       abc");
  EXPECT_EQ(support::ScreenRow(*p.m, 25), std::string(80, ' '));
  EXPECT_EQ(p.Attr(40, 25), 0x30);
  // The row that moved up keeps its 0x07; only the new bottom row takes the current 0x30.
  EXPECT_EQ(p.Attr(40, 24), 0x07);
}

TEST(ConsoleOutput, BackspaceMovesLeftWithoutErasingAndStopsAtColumn1) {
  Pc p;
  kit::GoToCell(p.con, 1, 3);
  // Two backspaces after "abcd" move the cursor from column 5 to column 3 and erase none of the
  // four letters; after the CR, a backspace at column 1 goes nowhere.
  kit::ConsoleWrite(p.con, "abcd\b\b");
  EXPECT_EQ(p.Cursor(), std::make_pair(3, 3));
  EXPECT_EQ(p.Row(3), "abcd");
  kit::ConsoleWrite(p.con, "\r\b");
  EXPECT_EQ(p.Cursor(), std::make_pair(1, 3));
  EXPECT_EQ(p.Row(3), "abcd");
}

TEST(ConsoleOutput, BelSoundsAToneAndDrawsNothing) {
  Pc p;
  kit::GoToCell(p.con, 5, 5);
  kit::ConsoleWrite(p.con, '\a');
  EXPECT_EQ(p.Row(5), "");
  EXPECT_EQ(p.Cursor(), std::make_pair(5, 5));
  // The bell records exactly two tones on the host, first one above zero hertz and then zero for
  // off, and leaves the speaker off.
  ASSERT_EQ(p.host.tones.size(), 2u);
  EXPECT_GT(p.host.tones[0].hz, 0);
  EXPECT_EQ(p.host.tones[1].hz, 0);
  EXPECT_FALSE(p.m->toneOn);
}

TEST(ConsoleOutput, OtherControlBytesAreGlyphs) {
  Pc p;
  // The explicit length keeps the leading zero byte in the string; each of these 13 bytes is
  // stored as a character and moves the cursor one column.
  const std::string bytes("\x00\x01\x02\x06\x09\x0B\x0C\x0E\x1A\x1B\x1F\x7F\xFF", 13);
  kit::GoToCell(p.con, 1, 1);
  kit::ConsoleWrite(p.con, bytes);
  EXPECT_EQ(support::ScreenRow(*p.m, 1).substr(0, bytes.size()), bytes);
  EXPECT_EQ(p.Cursor(), std::make_pair(int(bytes.size()) + 1, 1));
}

TEST(ConsoleOutput, CursorPutOffTheScreenThroughTheBiosStillWritesOnTheScreen) {
  Pc p;
  // BiosSetCursor takes zero-based cells, so (200, 200) lies far past both edges; the checks
  // expect 'k' on row 24 and the cursor at the start of row 25 after the scroll.
  pc::BiosSetCursor(*p.m, 200, 200);
  kit::ConsoleWrite(p.con, 'k');  // in the last cell, so the screen scrolls
  EXPECT_EQ(support::CharAt(*p.m, 80, 24), 'k');
  EXPECT_EQ(p.Cursor(), std::make_pair(1, 25));
}

// Keys ----------------------------------------------------------------------------------------

TEST(ConsoleKeys, CharacterAndExtendedKeysWithTheHeldScanCode) {
  Pc p;
  p.host.Type("a");
  p.host.Key(0x3B00);  // F1
  p.host.Key(0x1C0D);  // Enter
  EXPECT_EQ(kit::ReadKeyByte(p.con), 'a');
  // F1 reads as 0 and leaves its scan code 0x3B held in the console, which empties the BIOS
  // buffer.
  EXPECT_EQ(kit::ReadKeyByte(p.con), 0);
  EXPECT_TRUE(pc::KeyBufferEmpty(*p.m));
  EXPECT_TRUE(kit::KeyWaiting(p.con));  // the held scan code counts as a waiting key
  // With the scan code held, polling brings nothing new in: Enter stays in the script.
  EXPECT_FALSE(p.host.ScriptDone());
  EXPECT_EQ(kit::ReadKeyByte(p.con), 0x3B);
  EXPECT_TRUE(kit::KeyWaiting(p.con));
  // Enter is fetched from the script only after the held code has been read; once nothing is left,
  // KeyWaiting turns false.
  EXPECT_EQ(kit::ReadKeyByte(p.con), 0x0D);
  EXPECT_FALSE(kit::KeyWaiting(p.con));
}

TEST(ConsoleKeys, CtrlBreakWithBreakCheckOffGivesThree) {
  Pc p;
  p.con.breakCheck = false;
  // With the break check off, Ctrl-Break reads as the byte 3 and the call returns normally, which
  // EndCode reports as -1. The pending break is cleared, and the 'z' typed after it can still be
  // read.
  p.host.Break();
  p.host.Type("z");
  EXPECT_EQ(EndCode([&] { EXPECT_EQ(kit::ReadKeyByte(p.con), 3); }), -1);
  EXPECT_FALSE(p.m->breakPending);
  kit::ConsoleWrite(p.con, 'w');  // no ^C later either
  EXPECT_EQ(p.Row(1), "w");
  EXPECT_EQ(kit::ReadKeyByte(p.con), 'z');
}

TEST(ConsoleKeys, CtrlBreakWithBreakCheckOnEndsTheNextKeyReadOrWrite) {
  const struct {
    const char* what;
    int row;                  // where the cursor stands when the break comes
    bool write;               // the next call is a write of 'X', else a key read
    int echoRow;              // where "^C" shows afterwards
    std::string echoed;
    std::pair<int, int> cursorAfter;
  } cases[] = {
      {"key read", 10, false, 10, "Wait^C", {1, 11}},
      // The line end on row 25 scrolls the screen, so the "^C" ends up on row 24.
      {"write", 25, true, 24, "Wait^C", {1, 25}},
  };
  for (const auto& c : cases) {
    Pc p;
    kit::GoToCell(p.con, 1, c.row);
    kit::ConsoleWrite(p.con, "Wait");
    // The break comes after "Wait" is shown. The next read or write must end the program with code
    // 255, echo "^C" after "Wait" followed by a line end, and flush the key pressed after the
    // break.
    p.host.Break();
    p.host.Type("q");                                // still in the script
    EXPECT_TRUE(kit::KeyWaiting(p.con)) << c.what;  // looking does not act on it
    pc::KeyboardPress(*p.m, 0x1071);                 // a key typed after the break
    EXPECT_EQ(EndCode([&] {
                if (c.write) {
                  kit::ConsoleWrite(p.con, 'X');
                } else {
                  kit::ReadKeyByte(p.con);
                }
              }),
              255)
        << c.what;
    EXPECT_EQ(p.Row(c.echoRow), c.echoed) << c.what;
    // On row 10 the line end after "^C" moves the cursor to (1, 11); on row 25 it scrolls the
    // screen, so the cursor stays on row 25.
    EXPECT_EQ(p.Cursor(), c.cursorAfter) << c.what;
    EXPECT_TRUE(pc::KeyBufferEmpty(*p.m)) << c.what;  // the keys typed after it are flushed
  }
}

// Time and the speaker ------------------------------------------------------------------------

TEST(ConsoleTime, WaitMsRunsOnTheVirtualClock) {
  Pc p;
  // WaitMs advances the host's virtual clock by exactly the time asked, so a 50 ms wait ends at
  // before + 50.
  const uint64_t before = p.host.NowMs();
  kit::WaitMs(p.con, 50);
  EXPECT_EQ(p.host.NowMs(), before + 50);
  // The key is due at before + 70. After a 10 ms wait the clock is at before + 60 and no key is
  // waiting; the next 10 ms reach before + 70 and deliver it.
  p.host.KeyAt(before + 70, 0x1E61);
  kit::WaitMs(p.con, 10);
  EXPECT_FALSE(kit::KeyWaiting(p.con));
  kit::WaitMs(p.con, 10);
  EXPECT_EQ(p.host.NowMs(), before + 70);
  EXPECT_TRUE(kit::KeyWaiting(p.con));
}

TEST(ConsoleTime, ToneOnIgnoresEighteenHertzAndBelow) {
  Pc p;
  // Requests of 18 Hz and below are dropped: no tone is recorded and the speaker stays off. 19 Hz
  // is the lowest value accepted here.
  kit::ToneOn(p.con, 18);
  kit::ToneOn(p.con, 0);
  EXPECT_TRUE(p.host.tones.empty());
  EXPECT_FALSE(p.m->toneOn);
  kit::ToneOn(p.con, 19);
  kit::WaitMs(p.con, 200);
  kit::ToneOff(p.con);
  kit::ToneOff(p.con);  // already off: nothing more
  ASSERT_EQ(p.host.tones.size(), 2u);
  EXPECT_EQ(p.host.tones[0].hz, 19);
  EXPECT_EQ(p.host.tones[1].hz, 0);
  // The off entry is stamped 200 ms after the on entry, the length of the WaitMs between them on
  // the virtual clock.
  EXPECT_EQ(p.host.tones[1].at - p.host.tones[0].at, 200u);
}

}  // namespace
