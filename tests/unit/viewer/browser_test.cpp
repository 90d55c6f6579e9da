// The list browser: the key table over the window position, the rows as drawn, the speed keys,
// and the end of a call.
#include <gtest/gtest.h>

#include <string>

#include "viewer/browser.h"
#include "packview_fixture.h"

namespace {

using viewer_test::Viewer;
namespace key = pc::key;

struct Step {
  uint16_t word;
  int selected, top;
};

// From top = selected = 1 with 20 entries, one key per BrowseList call.
TEST(BrowseList, WalksTwentyEntriesByTheKeyTable) {
  Viewer t;
  t.FillList(20);
  const Step walk[] = {
      {key::kPgDn, 5, 1},  {key::kPgDn, 9, 9},   {key::kEnd, 20, 16}, {key::kPgUp, 16, 16},
      {key::kHome, 1, 1},  {key::kUp, 1, 1},     {key::kDown, 2, 1},  {key::kDown, 3, 1},
      {key::kDown, 4, 1},  {key::kDown, 5, 1},   {key::kDown, 6, 2},  {key::kUp, 5, 2},
      {key::kUp, 4, 2},    {key::kUp, 3, 2},     {key::kUp, 2, 2},    {key::kUp, 1, 1},
      {key::kEnd, 20, 16}, {key::kDown, 20, 16}, {key::kPgDn, 20, 16}, {key::kPgUp, 16, 16},
      {key::kPgUp, 12, 12}, {key::kPgUp, 8, 8},  {key::kPgUp, 4, 4},  {key::kPgUp, 1, 1},
  };
  for (const Step& step : walk) {
    t.host.Key(step.word);
    viewer::BlankListRows(*t.v);
    viewer::BrowseList(*t.v);
    EXPECT_EQ(t.s().selected, step.selected) << "key " << std::hex << step.word;
    EXPECT_EQ(t.s().top, step.top) << "key " << std::hex << step.word;
  }
  EXPECT_TRUE(t.host.ScriptDone());
}

TEST(BrowseList, EndWithThreeEntriesKeepsTheTopAtOne) {
  Viewer t;
  t.FillList(3);
  t.host.Key(key::kEnd);
  viewer::BrowseList(*t.v);
  EXPECT_EQ(t.s().selected, 3);
  EXPECT_EQ(t.s().top, 1);
}

TEST(BrowseList, DrawsFiveRowsWithTheSelectedOneHighlighted) {
  Viewer t;
  t.FillList(7);
  t.s().selected = t.s().top = 7;  // as after PgDn twice
  t.host.Key(pc::key::kF1);        // a key without a rule, then one that ends the call
  t.host.Key(viewer_test::kEscapeKey);
  viewer::BlankListRows(*t.v);
  viewer::BrowseList(*t.v);
  EXPECT_EQ(t.s().lastKey, 27);
  // Row 18: " E07.ANS" and spaces to column 74 in white on magenta, column 75 black on grey.
  EXPECT_EQ(t.RowText(18).substr(6, 69), " E07.ANS" + std::string(61, ' '));
  for (int c = 7; c <= 74; ++c) ASSERT_EQ(t.Attr(c, 18), 0x5F) << "column " << c;
  EXPECT_EQ(t.Attr(75, 18), 0x70);
  // Rows 19-22 are the empty positions behind the count: black on light grey, nothing else.
  for (int row = 19; row <= 22; ++row) {
    EXPECT_EQ(t.RowText(row).substr(6, 69), std::string(69, ' ')) << "row " << row;
    for (int c = 7; c <= 75; ++c) ASSERT_EQ(t.Attr(c, row), 0x70) << "row " << row << " column " << c;
  }
  // Left of and right of the window: the title's own cells are untouched (still blank here).
  EXPECT_EQ(t.Attr(6, 18), 0x07);
  EXPECT_EQ(t.Attr(76, 18), 0x07);

  // The unselected rows of a full window.
  t.s().selected = 2;
  t.s().top = 1;
  t.host.Key(viewer_test::kEscapeKey);
  viewer::BlankListRows(*t.v);
  viewer::BrowseList(*t.v);
  EXPECT_EQ(t.RowText(18).substr(6, 9), " E01.ANS ");
  EXPECT_EQ(t.Attr(8, 18), 0x70);
  EXPECT_EQ(t.Attr(8, 19), 0x5F);
  EXPECT_EQ(t.RowText(22).substr(6, 9), " E05.ANS ");
}

TEST(BrowseList, SpeedKeysWrapAndDoNotEndTheCall) {
  Viewer t;
  t.FillList(2);
  t.s().speed = 9;
  t.host.Key(key::kRight);  // 9 -> 0
  t.host.Key(key::kLeft);   // 0 -> 9
  t.host.Key(key::kLeft);   // 9 -> 8
  t.host.Key(viewer_test::kEscapeKey);
  viewer::BrowseList(*t.v);
  // One call took all four keys: the speed keys asked for no redraw.
  EXPECT_EQ(t.s().lastKey, 27);
  EXPECT_EQ(t.s().speed, 8);
  EXPECT_EQ(t.Char(29, 15), '8');
  EXPECT_EQ(t.Attr(29, 15), 0x0D);
  EXPECT_TRUE(t.host.ScriptDone());
}

TEST(BrowseList, LongEntriesGetNoFillAndNamesShowEveryByteAsAGlyph) {
  Viewer t;
  t.FillList(2);
  std::string name = " ";
  name += std::string(70, 'L');
  t.s().list.entries[0].Assign(name);
  t.s().list.entries[1].Assign(std::string(" a\x07\x08\n\r\x1b[2Jb", 11));
  t.host.Key(viewer_test::kEscapeKey);
  viewer::BlankListRows(*t.v);
  viewer::BrowseList(*t.v);
  // 71 characters from column 7 run to column 77; the closing black-on-grey space follows.
  EXPECT_EQ(t.RowText(18).substr(6, 71), name);
  EXPECT_EQ(t.Attr(78, 18), 0x70);
  EXPECT_EQ(t.Char(78, 18), ' ');
  // The control bytes are drawn, not obeyed: the row holds them all in order.
  EXPECT_EQ(t.RowText(19).substr(6, 11), std::string(" a\x07\x08\n\r\x1b[2Jb", 11));
  EXPECT_EQ(t.Attr(9, 19), 0x70);
  EXPECT_EQ(t.Row(17), "");  // nothing moved up or cleared
}

// An entry that runs past column 80 wraps onto the next row, as the console wraps; that row's
// own entry then starts at column 7 as ever.
TEST(BrowseList, AnEntryRunningPastColumnEightyWraps) {
  Viewer t;
  t.FillList(3);
  t.s().list.entries[1].Assign(" " + std::string(73, 'a') + "WRAP");  // 78 cells from column 7
  t.host.Key(viewer_test::kEscapeKey);
  viewer::BlankListRows(*t.v);
  viewer::BrowseList(*t.v);
  EXPECT_EQ(t.RowText(19).substr(6), " " + std::string(73, 'a'));
  EXPECT_EQ(t.RowText(20).substr(0, 5), "WRAP ");
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(t.Attr(c, 20), 0x70) << "column " << c;
  EXPECT_EQ(t.RowText(20).substr(6, 9), " E03.ANS ");
}

}  // namespace

namespace {

TEST(BrowseList, TheMouseMovesTheSelectionAndItsButtonsShowAndSpeedUp) {
  viewer_test::InScratchFolder dir;
  dir.File("E01.ANS", "first");
  Viewer t(/*mouse=*/true);
  t.FillList(5);
  t.host.MouseMove(0, 24);  // three rows down from the rest place: pointer moved down
  viewer::BrowseList(*t.v);
  EXPECT_EQ(t.s().lastKey, 129);
  EXPECT_EQ(t.s().selected, 2);
  t.host.MouseMove(0, -16);  // two rows up
  viewer::BrowseList(*t.v);
  EXPECT_EQ(t.s().selected, 1);
  // The right button raises the speed without ending the call; the left one shows the file.
  // Each press held for a moment, as a hand would: the reader looks at the buttons as they are.
  const uint64_t now = t.host.NowMs();
  t.host.MouseButton(1, true, now + 10);
  t.host.MouseButton(1, false, now + 60);
  t.host.MouseButton(0, true, now + 500);
  t.host.MouseButton(0, false, now + 550);
  t.host.KeyAt(1'000'000, 'q');  // ends the wait after the closing line
  viewer::BrowseList(*t.v);
  EXPECT_EQ(t.s().lastKey, 133);
  EXPECT_EQ(t.s().speed, 1);
  EXPECT_EQ(t.Char(29, 15), '1');  // the title is back with the speed
  EXPECT_TRUE(t.host.ScriptDone());
}

}  // namespace
