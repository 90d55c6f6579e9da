// Showing the chosen file: the title first, the file through AnsiOutput at the chosen pace, the
// closing line, the key after it, and the files that cannot be shown as files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "viewer/browser.h"
#include "viewer/file_display.h"
#include "packview_fixture.h"

namespace {

using viewer_test::InScratchFolder;
using viewer_test::Viewer;

// The title's own cells at the two fields: its speed bracket holds 0, the file-spec field is blank.
void ExpectTitleWithItsOwnFields(Viewer& t) {
  EXPECT_EQ(t.RowText(15).substr(8, 22), "[<>] DISPLAY SPEED [0]");
  EXPECT_EQ(t.RowText(15).substr(40, 15), "[F6] FILE SPEC:");
  EXPECT_EQ(t.Attr(29, 15), 0x0D);
  EXPECT_EQ(t.RowText(15).substr(56), std::string(24, ' '));
}

void Select(Viewer& t, const std::string& name) {
  t.FillList(2);
  t.s().list.entries[0].Assign(" " + name);
  t.s().selected = 1;
}

TEST(ShowFile, AFileRemovedSinceTheListingLeavesTheTitleOnly) {
  InScratchFolder dir;
  Viewer t;
  t.s().speed = 4;
  t.s().fileSpec.Assign("*.ANS");
  Select(t, "GONE.ANS");
  viewer::ShowFile(*t.v);  // no key is read: the script is empty and nothing waits
  ExpectTitleWithItsOwnFields(t);
  EXPECT_EQ(t.Row(18).substr(4, 3), "\xDB\x20\x20");  // the box's inside, not yet drawn over
}

TEST(ShowFile, AFolderIsShownAsAnEmptyFileAndTheNextKeyBringsBackBothFields) {
  InScratchFolder dir;
  dir.Folder("SUB");
  Viewer t;
  t.s().speed = 3;
  t.s().fileSpec.Assign("*.*");
  Select(t, "SUB");
  t.host.recordFrames = true;
  t.host.KeyAt(1'000'000, 'q');  // long after the display: the wait for it shows the screen
  viewer::ShowFile(*t.v);
  // While the key was awaited: the closing line at the top of the cleared screen.
  ASSERT_FALSE(t.host.frames.empty());
  const auto& shown = t.host.frames.back();
  std::string top;
  for (int c = 0; c < 80; ++c) top += static_cast<char>(shown[c * 2]);
  EXPECT_EQ(top.substr(0, 40), "\xF9\xC4\xFE\xDD SLAM YOUR KEYBOARD TO CONTINUE \xDE\xFE\xC4\xF9");
  // After the key: the title with the speed and the file spec, light magenta on black.
  EXPECT_EQ(t.Char(29, 15), '3');
  EXPECT_EQ(t.RowText(15).substr(56, 3), "*.*");
  EXPECT_EQ(t.Attr(57, 15), 0x0D);
  EXPECT_EQ(t.v->con.attribute, 0x0F);
  EXPECT_FALSE(t.v->file.open());
  EXPECT_TRUE(t.host.ScriptDone());
}

TEST(ShowFile, AFileIsOpenedFromTheListedFolderByItsWholeName) {
  InScratchFolder dir;
  dir.Folder("ART");
  const std::string longName = "a rather long linux name, with spaces.ans";
  dir.File("ART/" + longName, "HELLO");
  Viewer t;
  Select(t, longName);
  t.s().listFolder.Assign("ART/");
  t.host.recordFrames = true;
  t.host.KeyAt(1'000'000, 'q');
  viewer::ShowFile(*t.v);
  ASSERT_FALSE(t.host.frames.empty());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.host.frames.back().data()), 10),
            std::string("H\x0F" "E\x0F" "L\x0F" "L\x0F" "O\x0F", 10));
}

// Every listed entry opens: the longest name an entry holds whole is shown.
TEST(ShowFile, TheLongestListedNameOpens) {
  InScratchFolder dir;
  const std::string name = std::string(250, 'n') + ".ans";  // 254 bytes: the entry's room
  dir.File(name, "LONG");
  dir.File("short.ans", "S");
  Viewer t;
  t.host.Type("\r");
  ASSERT_TRUE(viewer::BuildFileList(*t.v));
  ASSERT_EQ(viewer::EntryAt(t.s().list, 1), " " + name);
  t.host.recordFrames = true;
  t.host.KeyAt(1'000'000, 'q');
  viewer::ShowFile(*t.v);
  ASSERT_FALSE(t.host.frames.empty());
  EXPECT_EQ(t.host.frames.back()[0], 'L');
  EXPECT_EQ(t.host.frames.back()[6], 'G');
}

TEST(ShowFile, ANameHoldingABackslashIsOneNameNotAFolder) {
  InScratchFolder dir;
  dir.Folder("ART");
  dir.File("ART/back\\slash.ans", "BS");
  dir.File("ART/plain.ans", "P");
  Viewer t;
  t.host.Type("ART\\*.ans\r");
  ASSERT_TRUE(viewer::BuildFileList(*t.v));
  EXPECT_EQ(viewer::EntryAt(t.s().list, 1), " back\\slash.ans");
  t.host.recordFrames = true;
  t.host.KeyAt(1'000'000, 'q');
  viewer::ShowFile(*t.v);
  ASSERT_FALSE(t.host.frames.empty());
  EXPECT_EQ(t.host.frames.back()[0], 'B');
  EXPECT_EQ(t.host.frames.back()[2], 'S');
}

TEST(ShowFile, AFifoIsShownAsAnEmptyFileWithoutWaitingForAWriter) {
  InScratchFolder dir;
  ASSERT_EQ(mkfifo((dir.path / "PIPE.ANS").c_str(), 0644), 0);
  Viewer t;
  Select(t, "PIPE.ANS");
  t.host.Key('q');
  viewer::ShowFile(*t.v);
  EXPECT_TRUE(t.host.ScriptDone());
  EXPECT_EQ(t.RowText(15).substr(8, 22), "[<>] DISPLAY SPEED [0]");
}

TEST(ShowFile, AKeyStopsTheDisplayAfterTheCurrentPieceAndEndsTheWait) {
  InScratchFolder dir;
  // One line of 600 characters: pieces of 255, 255 and 90.
  dir.File("LONG.ANS", std::string(600, 'x') + "\r\n");
  Viewer t;
  t.s().speed = 1;
  Select(t, "LONG.ANS");
  t.host.KeyAt(100, 'k');  // during the first piece
  viewer::ShowFile(*t.v);
  // The first piece was finished at its pace, then nothing more: 255 ms, not 600.
  EXPECT_GE(t.host.NowMs(), 255u);
  EXPECT_LT(t.host.NowMs(), 300u);
  EXPECT_TRUE(t.host.ScriptDone());  // the stopping key also ended the wait
  EXPECT_EQ(t.Char(29, 15), '1');
}

TEST(ShowFile, PointerMovesAndTildeDoNotEndTheWait) {
  InScratchFolder dir;
  dir.File("A.ANS", "A");
  Viewer t(/*mouse=*/true);
  Select(t, "A.ANS");
  t.host.Key('~');
  t.host.MouseMove(0, -16);  // two rows up: pointer moved up
  t.host.Key('z');
  viewer::ShowFile(*t.v);
  EXPECT_TRUE(t.host.ScriptDone());
  EXPECT_EQ(t.RowText(15).substr(8, 22), "[<>] DISPLAY SPEED [0]");
}

// The display looks only for keys: a mouse button pressed meanwhile does not stop it. After the
// closing line, either button ends the wait.
TEST(ShowFile, AMouseButtonDoesNotStopTheDisplayAndEitherEndsTheWait) {
  InScratchFolder dir;
  dir.File("LONG.ANS", std::string(600, 'x') + "\r\n");  // 600 ms at speed 1
  for (int button : {0, 1}) {
    Viewer t(/*mouse=*/true);
    t.s().speed = 1;
    Select(t, "LONG.ANS");
    t.host.recordFrames = true;
    t.host.MouseButton(button, true, 100);  // during the first piece
    t.host.MouseButton(button, false, 150);
    t.host.MouseButton(button, true, 2000);  // long after the closing line
    t.host.MouseButton(button, false, 2050);
    viewer::ShowFile(*t.v);
    EXPECT_TRUE(t.host.ScriptDone()) << "button " << button;
    EXPECT_GE(t.host.NowMs(), 2000u) << "button " << button;
    EXPECT_LE(t.host.NowMs(), 2300u) << "button " << button;  // the press's 200 ms and no key
    // While the press was awaited: all 600 characters, then the closing line.
    ASSERT_FALSE(t.host.frames.empty());
    const auto& shown = t.host.frames.back();
    EXPECT_EQ(support::FrameRow(shown, 8).substr(0, 41), std::string(40, 'x') + " ") << "button " << button;
    EXPECT_EQ(support::FrameRow(shown, 9)[0], '\xF9') << "button " << button;
    EXPECT_EQ(t.Char(29, 15), '1') << "the title is back after the press";
  }
}

// N characters take N x speed ms: the pace runs against a deadline, so the time each character
// itself takes does not add up.
TEST(FileDisplayPace, NCharactersTakeNTimesSpeedMilliseconds) {
  InScratchFolder dir;
  dir.File("PACE.ANS", std::string(1000, '.'));
  for (uint8_t speed : {1, 5, 9}) {
    Viewer t;
    t.host.KeyAt(1'000'000, 'z');  // far after the display: never stops it
    const uint64_t start = t.host.NowMs();
    viewer::WriteFileText(t.v->con, t.v->device, t.v->file, "PACE.ANS", speed);
    const uint64_t took = t.host.NowMs() - start;
    EXPECT_GE(took, 1000u * speed) << "speed " << int(speed);
    EXPECT_LE(took, 1000u * speed + 2) << "speed " << int(speed);
    kit::CloseText(t.v->con, t.v->file, kit::IoCheck::Off);
  }
}

}  // namespace
