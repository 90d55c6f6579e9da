// The answer line reader: what it stores, what it shows, where it leaves the cursor.
#include <gtest/gtest.h>

#include <string>

#include "apply/answer_reader.h"
#include "apply/form_drawing.h"
#include "apply_fixture.h"
#include "pc/scan_codes.h"

namespace {

using apply_test::EndCode;
using apply_test::Pc;

// One glyph, the same 249 the answer row is drawn with; Dots(n) repeats it to build the expected
// rest of row 11.
const std::string kDot(1, '\xF9');

// Lays out the frame ReadAnswer writes into: rules of glyph 196 on rows 10 and 12 around a row of
// dots on row 11, each starting at column 1, so a full answer row reads as 79 cells.
struct Reader : Pc {
  Reader() {
    kit::GoToCell(con, 1, 10);
    apply::DrawRule(con, 8, 196);
    kit::GoToCell(con, 1, 11);
    apply::DrawRule(con, 7, 249);
    kit::GoToCell(con, 1, 12);
    apply::DrawRule(con, 8, 196);
    kit::SetForeground(con, 7);
  }
  // Starts from a non-empty answer, so every test also shows ReadAnswer replaces it rather than
  // appending: Enter alone yields "".
  std::string Read(uint8_t maxLength) {
    kit::CountedString<255> answer = "left over";
    apply::ReadAnswer(con, answer, maxLength);
    return answer.Str();
  }
  std::string Dots(int n) const {
    std::string s;
    for (int i = 0; i < n; ++i) s += kDot;
    return s;
  }
};

TEST(ReadAnswer, KeepsToTheLengthAndTakesCharactersAgainAfterABackspace) {
  Reader r;
  r.host.Type("ABCDEFGHIJ");
  r.host.Key(pc::key::kEnter);
  EXPECT_EQ(r.Read(8), "ABCDEFGH");
  EXPECT_EQ(r.Row(11), "ABCDEFGH" + r.Dots(71));
  EXPECT_EQ(r.Cursor(), std::make_pair(9, 11));

  r.host.Type("ABCDEFGHI\bZY");
  r.host.Key(pc::key::kEnter);
  // H goes to the backspace, then Z fills the eighth place and Y is over the limit: ABCDEFGZ.
  EXPECT_EQ(r.Read(8), "ABCDEFGZ");
  EXPECT_EQ(r.Row(11), "ABCDEFGZ" + r.Dots(71));
  EXPECT_TRUE(r.host.tones.empty()) << "the reader never beeps";
}

TEST(ReadAnswer, EnterAloneGivesAnEmptyAnswer) {
  Reader r;
  r.host.Key(pc::key::kEnter);
  EXPECT_EQ(r.Read(35), "");
  EXPECT_EQ(r.Cursor(), std::make_pair(1, 11));
}

TEST(ReadAnswer, BackspaceOnAnEmptyAnswerRewritesTheFirstDot) {
  Reader r;
  // Both backspaces find nothing to delete; each redraws the dot at column 1 in attribute 0x07 and
  // leaves the cursor there.
  r.host.Type("\b\b");
  r.host.Key(pc::key::kEnter);
  EXPECT_EQ(r.Read(35), "");
  EXPECT_EQ(r.Row(11), r.Dots(79));
  EXPECT_EQ(r.Attr(1, 11), 0x07);
  EXPECT_EQ(r.Cursor(), std::make_pair(1, 11));

  // a, b, three backspaces (the third on an empty answer), then c.
  r.host.Type("ab\b\b\bc");
  r.host.Key(pc::key::kEnter);
  EXPECT_EQ(r.Read(35), "c");
  EXPECT_EQ(r.Row(11), "c" + r.Dots(78));
}

TEST(ReadAnswer, TheEightiethCharacterWrapsToRowTwelveAndABackspaceStaysThere) {
  Reader r;
  std::string typed;
  for (int i = 0; i < 80; ++i) typed += static_cast<char>('a' + i % 26);
  r.host.Type(typed);
  r.host.Key(pc::key::kEnter);
  EXPECT_EQ(r.Read(80), typed);
  EXPECT_EQ(r.Row(11), typed);
  EXPECT_EQ(r.Cursor(), std::make_pair(1, 12));

  // After 80 characters the cursor has wrapped to (1,12); the backspace drops the last character
  // from the answer but paints its dot there, not on column 80.
  r.host.Type(typed);
  r.host.Type("\b");
  r.host.Key(pc::key::kEnter);
  EXPECT_EQ(r.Read(80), typed.substr(0, 79));
  EXPECT_EQ(r.Char(80, 11), static_cast<uint8_t>(typed[79])) << "the character stays on screen";
  EXPECT_EQ(r.Char(1, 12), 249);  // the dot lands on the lower rule's first cell
  EXPECT_EQ(r.Char(2, 12), 196);
  EXPECT_EQ(r.Cursor(), std::make_pair(1, 12));
}

TEST(ReadAnswer, CtrlPAndADigitChangesTheEchoColour) {
  Reader r;
  r.con.attribute = 0x17;  // the background stays, whatever the digit
  // Ctrl-P eats the next byte; 4 and 9 set the foreground, while 0 and x leave 0x14 in place, so c
  // and d stay red.
  r.host.Type("a\x10" "4b\x10" "0c\x10" "xd\x10" "9e");
  r.host.Key(pc::key::kEnter);
  EXPECT_EQ(r.Read(35), "abcde");
  EXPECT_EQ(r.Row(11).substr(0, 5), "abcde");
  const uint8_t expected[] = {0x17, 0x14, 0x14, 0x14, 0x19};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r.Attr(i + 1, 11), expected[i]) << "column " << i + 1;
  EXPECT_EQ(r.con.attribute, 0x19) << "the colour stays after the answer";
}

TEST(ReadAnswer, ControlKeysAreDroppedAndExtendedKeysTypeTheirScanCode) {
  Reader r;
  for (uint16_t word : {pc::key::kTab, uint16_t{0x1C0A} /* Ctrl-Enter */, uint16_t{0x1E01} /* Ctrl-A */,
                        uint16_t{0x0000} /* Ctrl-Break's word */})
    r.host.Key(word);
  for (uint16_t word : {pc::key::kUp, pc::key::kLeft, pc::key::kRight, pc::key::kDown,
                        pc::key::FunctionKey(1), pc::key::FunctionKey(10)})
    r.host.Key(word);
  r.host.Key(pc::key::kEnter);
  // Each extended key is typed as its scan code byte: Up 0x48 is H, F1 0x3B is ;, F10 0x44 is D.
  EXPECT_EQ(r.Read(35), "HKMP;D");
  EXPECT_EQ(r.Row(11), "HKMP;D" + r.Dots(73));
}

TEST(ReadAnswer, EscapeAbortsBehindTheAnswerAndEndsWithZero) {
  Reader r;
  r.host.Type("Half an ans");
  r.host.Key(pc::key::kEscape);
  // EndCode catches the program end that Escape raises and returns its exit code.
  EXPECT_EQ(EndCode([&] { r.Read(35); }), 0);
  // 11 typed, then " -- Aborting" makes 23 cells; 56 dots fill the row to 79.
  EXPECT_EQ(r.Row(11), "Half an ans -- Aborting" + r.Dots(56));
  EXPECT_EQ(r.Cursor(), std::make_pair(1, 21));
  EXPECT_TRUE(r.host.ScriptDone());
}

}  // namespace
