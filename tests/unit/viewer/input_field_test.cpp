// The line input field on the script host: keys in, the text, the field on screen, the cursor and
// the beeps out.
#include "viewer/input_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/console.h"
#include "kit/hardware_cursor.h"
#include "pc/keyboard.h"
#include "pc/scan_codes.h"
#include "support/screen.h"
#include "viewer_fixture.h"

namespace {

using viewer_test::CursorSeen;
using viewer_test::Mouse;
using viewer_test::Pc;

// The field as the tests place it: column 57, row 15, 12 cells wide, so it covers columns 57 to
// 68; FieldCells and the cursor checks use this place unless a case passes its own.
constexpr uint8_t kFieldColumn = 57, kFieldRow = 15, kFieldWidth = 12;
// Foreground and background handed to InputField; the empty-field test expects attribute 0x0D in
// each cell, which is background 0 in the high nibble and foreground 13 in the low one.
constexpr uint8_t kLightMagenta = 13, kBlack = 0;

// What the field shows in each cell behind the text; expected rows are built as the text plus
// Squares(width minus the text length).
std::string Squares(size_t n) { return std::string(n, '\xFE'); }

// What one Edit call gives back: the text after the edit and the accepted flag InputField wrote.
struct Result {
  std::string text;
  // Edit starts it at -1 so a call that never sets it shows up; the tests expect 1 after Enter and
  // 0 after Escape.
  int16_t accepted;
};

// One call of the field as packview makes it, with the keys already scripted.
Result Edit(Pc& pc, const std::string& start, uint8_t column = kFieldColumn, uint8_t row = kFieldRow,
           uint8_t width = kFieldWidth) {
  // The start text goes into a 255-character counted string, the type packview passes, and the
  // field edits it in place.
  kit::CountedString<255> text(start);
  int16_t accepted = -1;
  // The field takes its keys and mouse events from what is already scripted on pc.host, so each
  // test must queue Enter or Escape before calling Edit.
  viewer::InputField(pc.con, pc.video, pc.reader, pc.field, column, row, width, kLightMagenta,
                     kBlack, text, accepted);
  return Result{text.Str(), accepted};
}

// Reads the field's width cells from screen memory; the row string is 0-based, so column 57 starts
// at index 56.
std::string FieldCells(const Pc& pc, int column = kFieldColumn, int row = kFieldRow,
                       int width = kFieldWidth) {
  return support::ScreenRow(*pc.m, row).substr(static_cast<size_t>(column - 1), static_cast<size_t>(width));
}

// A key word for a KeyCode of 128 or more typed as a character (no scan code).
uint16_t Typed(uint8_t code) { return code; }

// Each case scripts its keys and then Enter on a fresh Pc, then checks the text taken, accepted 1,
// last key 13, the cursor column when Enter was read, and that nothing beeped. Cursor positions
// are 1-based within the field, so cursor 4 means column 57 + 4 - 1 = 60.
TEST(InputField, KeyTable) {
  using namespace pc::key;
  struct Case {
    const char* name;
    std::string start;
    std::vector<uint16_t> keys;  // Enter follows
    std::string text;            // the text taken
    int cursor;                  // field position (1-based) when Enter came
  };
  // Turns a string into one ASCII key word per character.
  const auto T = [](const char* s) {
    std::vector<uint16_t> words;
    for (const char* p = s; *p; ++p) words.push_back(pc::AsciiKeyWord(static_cast<uint8_t>(*p)));
    return words;
  };
  // Joins two key-word lists, so named keys and typed text can mix in one case.
  const auto Cat = [](std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Worked case "overwrite replaces": HELLO puts the cursor on cell 6; Home moves it to 1; J
  // overwrites H and moves to 2; E overwrites E and moves to 3; the text is JELLO and the cursor
  // is 3. In a full 12-cell field the cursor stays on cell 12, so each further character replaces
  // the last one, which is why typing 15 characters leaves 0123456789AE.
  const Case cases[] = {
      {"typing into an empty field", "", T("abc"), "abc", 4},
      {"the cursor starts behind the text", "HELLO", T("X"), "HELLOX", 7},
      {"overwrite replaces", "HELLO", Cat({kHome}, T("JE")), "JELLO", 3},
      {"insert pushes along", "HELLO", Cat({kHome, kInsert}, T("ab")), "abHELLO", 3},
      {"insert toggles back to overwrite", "HELLO", Cat({kHome, kInsert, kInsert}, T("ab")), "abLLO", 3},
      {"left", "HELLO", {kLeft, kLeft}, "HELLO", 4},
      {"left stops at the first position", "AB", {kLeft, kLeft, kLeft, kLeft}, "AB", 1},
      {"right stops behind the text", "HELLO", {kHome, kRight, kRight, kRight, kRight, kRight, kRight, kRight}, "HELLO", 6},
      {"home", "HELLO", {kHome}, "HELLO", 1},
      {"end goes behind the text", "HELLO", {kHome, kRight, kEnd}, "HELLO", 6},
      {"delete at the cursor", "HELLO", {kLeft, kLeft, kDelete}, "HELO", 4},
      {"delete behind the text does nothing", "HELLO", {kDelete}, "HELLO", 6},
      {"backspace", "HELLO", {kBackspace, kBackspace}, "HEL", 4},
      {"backspace in the middle", "HELLO", {kHome, kRight, kRight, kBackspace}, "HLLO", 2},
      {"backspace on the first position does nothing", "HELLO", {kHome, kBackspace}, "HELLO", 1},
      {"alt-d empties", "HELLO", Cat({kHome, kRight, kAltD}, T("q")), "q", 2},
      {"a full field keeps replacing its last character", "ABCDEFGHIJKL", T("xyz"), "ABCDEFGHIJKz", 12},
      {"typing up to the width", "", T("0123456789ABCDE"), "0123456789AE", 12},
      {"insert into a full field drops the character", "ABCDEFGHIJKL", Cat({kHome, kInsert}, T("x")), "ABCDEFGHIJKL", 1},
      {"insert into the last free cell", "ABCDEFGHIJK", Cat({kInsert}, T("xy")), "ABCDEFGHIJKx", 12},
      {"end in a full field stays on the last cell", "ABCDEFGHIJKL", {kHome, kEnd}, "ABCDEFGHIJKL", 12},
      {"right never passes the last cell", "ABCDEFGHIJKL", {kRight, kRight}, "ABCDEFGHIJKL", 12},
      {"a start longer than the width is cut", "ABCDEFGHIJKLMNOP", {}, "ABCDEFGHIJKL", 12},
      {"pointer up and down do nothing", "AB", {Typed(128), Typed(129)}, "AB", 3},
      {"typed codes act as the keys of the same code", "HELLO",
       {Typed(199), Typed(205), Typed(211), Typed(207), Typed(130), Typed(203), Typed(210)},
       "HLLO", 3},
      {"typed 131 moves right, 160 empties", "HELLO", Cat({Typed(199), Typed(131), Typed(160)}, T("z")), "z", 2},
      {"printable range ends at the tilde", "", T(" ~"), " ~", 3},
  };
  // A fresh Pc per case keeps one case's script, screen and tones out of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pc pc;
    for (uint16_t word : c.keys) pc.host.Key(word);
    pc.host.Key(kEnter);
    const Result r = Edit(pc, c.start);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.accepted, 1);
    EXPECT_EQ(pc.field.lastKey, 13);
    ASSERT_FALSE(pc.host.cursorAtInput.empty());
    // cursorAtInput records the cursor each time the field waits for input, so the last entry is
    // the wait that read Enter.
    EXPECT_EQ(pc.host.cursorAtInput.back().column, kFieldColumn + c.cursor - 1);
    EXPECT_EQ(pc.host.cursorAtInput.back().row, kFieldRow);
    EXPECT_TRUE(pc.host.tones.empty()) << "no beep";
  }
}

// Each refused key word gives exactly one beep, a 500 Hz tone and a stop 50 ms later, and leaves
// the text as it was. The set mixes typed codes the field has no action for, extended keys such as
// Tab, Up and the function keys, and control characters.
TEST(InputField, RefusedKeysBeep) {
  using namespace pc::key;
  const uint16_t refused[] = {Typed(132), Typed(133), kTab, kShiftTab, kUp, kDown, kPgUp, kPgDn,
                              kF1, FunctionKey(6), kF12, 0x2E03 /* Ctrl-C's character */,
                              0x0E7F /* 127 */, Typed(200), Typed(255), kCtrlRight, Typed(134)};
  for (uint16_t word : refused) {
    SCOPED_TRACE(word);
    Pc pc;
    pc.host.Key(word);
    pc.host.Key(kEnter);
    EXPECT_EQ(Edit(pc, "AB").text, "AB");
    ASSERT_EQ(pc.host.tones.size(), 2u);
    EXPECT_EQ(pc.host.tones[0].hz, 500);
    EXPECT_EQ(pc.host.tones[1].hz, 0);
    EXPECT_EQ(pc.host.tones[1].at - pc.host.tones[0].at, 50u);
  }
}

// Each button press beeps, and each beep is recorded as two tones, a start and a stop. Sideways
// moves act as Left and Right while vertical ones do nothing. Trace: ABCD puts the cursor on cell
// 5; left to 4, left to 3, right by 24 pixels to 4; then x overwrites D, giving ABCx.
TEST(InputField, MouseButtonsBeepAndSidewaysMovesMoveTheCursor) {
  Pc pc;
  pc.host.MouseButton(0, true, 10);
  pc.host.MouseButton(0, false, 20);
  pc.host.MouseButton(1, true, 300);
  pc.host.MouseButton(1, false, 310);
  pc.host.MouseMove(-8, 0, 600);   // left
  pc.host.MouseMove(0, -8, 700);   // up: nothing
  pc.host.MouseMove(0, 24, 800);   // down: nothing
  pc.host.MouseMove(-8, 0, 900);   // left
  pc.host.MouseMove(24, 0, 1000);  // right
  pc.host.KeyAt(1100, pc::AsciiKeyWord('x'));
  pc.host.KeyAt(1200, pc::key::kEnter);
  EXPECT_EQ(Edit(pc, "ABCD").text, "ABCx");
  EXPECT_EQ(pc.host.tones.size(), 4u);  // one beep per button
}

// The field draws on the screen but puts the console cursor back where it was (5,3), and the cells
// on either side of the field stay blank.
TEST(InputField, EmptyFieldShowsSquaresWithTheCursorOnTheFirst) {
  Pc pc;
  kit::GoToCell(pc.con, 5, 3);
  pc.host.Type("\r");
  const Result r = Edit(pc, "");
  EXPECT_EQ(r.text, "");
  EXPECT_EQ(r.accepted, 1);
  EXPECT_EQ(FieldCells(pc), Squares(12));
  for (int c = kFieldColumn; c < kFieldColumn + kFieldWidth; ++c) EXPECT_EQ(support::AttributeAt(*pc.m, c, kFieldRow), 0x0D);
  EXPECT_EQ(support::CharAt(*pc.m, kFieldColumn - 1, kFieldRow), ' ');  // nothing outside the field
  EXPECT_EQ(support::CharAt(*pc.m, kFieldColumn + kFieldWidth, kFieldRow), ' ');
  ASSERT_EQ(pc.host.cursorAtInput.size(), 1u);
  EXPECT_EQ(pc.host.cursorAtInput[0].column, kFieldColumn);
  EXPECT_EQ(pc.Cursor(), std::make_pair(5, 3));  // put back
}

// With recordFrames on, the host keeps a screen copy for each frame shown: the empty field, then
// a, then ab.
TEST(InputField, FieldShowsTheTextBeingEdited) {
  Pc pc;
  pc.host.recordFrames = true;
  pc.host.Type("ab");
  pc.host.Key(pc::key::kEnter);
  Edit(pc, "");
  ASSERT_GE(pc.host.frames.size(), 3u);
  const auto cells = [](const std::array<uint8_t, pc::kScreenBytes>& frame) {
    return support::FrameRow(frame, kFieldRow).substr(kFieldColumn - 1, kFieldWidth);
  };
  EXPECT_EQ(cells(pc.host.frames[0]), Squares(12));
  EXPECT_EQ(cells(pc.host.frames[1]), "a" + Squares(11));
  EXPECT_EQ(cells(pc.host.frames[2]), "ab" + Squares(10));
  EXPECT_EQ(FieldCells(pc), "ab" + Squares(10));
}

// Escape returns accepted 0 and last key 27, drops the whole edit (the typing, Alt-D and q), and
// redraws the start text.
TEST(InputField, EscapeKeepsTheTextAndShowsItAgain) {
  Pc pc;
  pc.host.Type("xyz");
  pc.host.Key(pc::key::kAltD);
  pc.host.Type("q\x1b");
  const Result r = Edit(pc, "OLD.ANS");
  EXPECT_EQ(r.text, "OLD.ANS");
  EXPECT_EQ(r.accepted, 0);
  EXPECT_EQ(pc.field.lastKey, 27);
  EXPECT_EQ(FieldCells(pc), "OLD.ANS" + Squares(5));
}

// Backspace at the end removes the S of *.ANS, and NFO is then typed behind what is left.
TEST(InputField, EnterTakesTheEditAndShowsIt) {
  Pc pc;
  pc.host.Key(pc::key::kBackspace);
  pc.host.Type("NFO\r");
  const Result r = Edit(pc, "*.ANS");
  EXPECT_EQ(r.text, "*.ANNFO");
  EXPECT_EQ(r.accepted, 1);
  EXPECT_EQ(FieldCells(pc), "*.ANNFO" + Squares(5));
}

TEST(InputField, CursorShapeFollowsTheModeAndComesBack) {
  for (pc::Adapter adapter : {pc::Adapter::Vga, pc::Adapter::Mda}) {
    const bool mono = adapter == pc::Adapter::Mda;
    const CursorSeen underline{0, 0, uint8_t(mono ? 12 : 6), uint8_t(mono ? 13 : 7)};
    const CursorSeen halfBlock{0, 0, uint8_t(mono ? 8 : 4), uint8_t(mono ? 13 : 7)};
    Pc pc(Mouse::Present, adapter);
    kit::CursorHidden(pc.con, pc.video);
    kit::GoToCell(pc.con, 1, 24);
    pc.host.Key(pc::key::kInsert);
    pc.host.Key(pc::key::kInsert);
    pc.host.Key(pc::key::kEnter);
    Edit(pc, "A");
    ASSERT_EQ(pc.host.cursorAtInput.size(), 3u);
    // Compares only the top and bottom scan lines, with the position zeroed.
    const auto shape = [](CursorSeen s) { return CursorSeen{0, 0, s.top, s.bottom}; };
    EXPECT_EQ(shape(pc.host.cursorAtInput[0]), underline);
    EXPECT_EQ(shape(pc.host.cursorAtInput[1]), halfBlock);
    EXPECT_EQ(shape(pc.host.cursorAtInput[2]), underline);
    EXPECT_EQ(pc.Cursor(), std::make_pair(1, 24));
    EXPECT_EQ(pc.m->low[pc::kBdaCursorShape + 1], 14);  // hidden, as it was
    EXPECT_EQ(pc.m->low[pc::kBdaCursorShape], 0);
  }
}

// Insert mode does not carry over between calls: the first edit inserts x before AB, the second
// overwrites A with y.
TEST(InputField, EveryEditStartsInOverwriteMode) {
  Pc pc;
  pc.host.Key(pc::key::kHome);
  pc.host.Key(pc::key::kInsert);
  pc.host.Type("x\r");
  EXPECT_EQ(Edit(pc, "AB").text, "xAB");
  pc.host.Key(pc::key::kHome);
  pc.host.Type("y\r");
  EXPECT_EQ(Edit(pc, "AB").text, "yB");
}

// A place off the 80x25 screen is moved onto it. Column 75 with width 12 is cut to 6 cells (75 to
// 80); row 30 with column 0 becomes row 1, column 1; column 81 becomes column 1; column 80 on row
// 25 leaves a single cell.
TEST(InputField, PlaceOutsideTheScreenIsPulledIn) {
  struct Case {
    uint8_t column, row, width;
    int shownColumn, shownRow, shownWidth;
  };
  const Case cases[] = {{75, 15, 12, 75, 15, 6}, {0, 30, 12, 1, 1, 12}, {81, 0, 5, 1, 1, 5},
                        {80, 25, 12, 80, 25, 1}};
  for (const Case& c : cases) {
    Pc pc;
    pc.host.Type("abcdefgh\r");
    const Result r = Edit(pc, "", c.column, c.row, c.width);
    const size_t width = static_cast<size_t>(c.shownWidth);
    // Eight characters typed into a narrower field overwrite its last cell once it is full, so
    // width 6 gives abcde plus h, and width 1 gives only h.
    const std::string expected =
        width >= 8 ? std::string("abcdefgh") : std::string("abcdefgh").substr(0, width - 1) + "h";
    EXPECT_EQ(r.text, expected);
    EXPECT_EQ(FieldCells(pc, c.shownColumn, c.shownRow, c.shownWidth),
              expected + Squares(width - expected.size()));
  }
}

// 4000 characters cycle through the printable range from '!'. Home and Insert then try to insert
// 100 more into the full 12-cell field, and each is dropped without a beep. The text ends as the
// first 11 typed plus the last, because a full field keeps replacing its final cell. The test runs
// with and without a mouse, and ScriptDone checks that every key was read.
TEST(InputField, AlongPasteKeepsTheFieldWhole) {
  // Keys much faster than anyone types, and far more than the field holds.
  std::string paste;
  for (int i = 0; i < 4000; ++i) paste += static_cast<char>('!' + (i * 7) % 94);
  for (Mouse mouse : {Mouse::Present, Mouse::Absent}) {
    Pc pc(mouse);
    pc.host.Type(paste);
    pc.host.Key(pc::key::kHome);
    pc.host.Key(pc::key::kInsert);
    pc.host.Type(paste.substr(0, 100));
    pc.host.Key(pc::key::kEnter);
    const Result r = Edit(pc, "");
    const std::string overwritten = paste.substr(0, 11) + paste.back();
    EXPECT_EQ(r.text, overwritten);  // the full field dropped every inserted character
    EXPECT_EQ(FieldCells(pc), overwritten);
    EXPECT_TRUE(pc.host.tones.empty());
    EXPECT_TRUE(pc.host.ScriptDone());
  }
}

}  // namespace
