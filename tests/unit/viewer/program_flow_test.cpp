// packview from start to end on the script host: the file spec prompt and its listing, the
// main loop, and the exit sequence that leaves the user's screen as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "pc/keyboard.h"
#include "pc/power_on.h"
#include "support/screen.h"
#include "viewer/browser.h"
#include "packview_fixture.h"

namespace {

using viewer_test::EndCode;
using viewer_test::InScratchFolder;
using viewer_test::kEnterKey;
using viewer_test::kEscapeKey;
using viewer_test::Viewer;
namespace key = pc::key;


TEST(BuildFileList, EnterOnTheEmptyFieldListsTheWholeFolder) {
  InScratchFolder dir;
  dir.File("B.ANS");
  dir.File("a.txt");
  Viewer t;
  t.host.Key(kEnterKey);
  EXPECT_TRUE(viewer::BuildFileList(*t.v));
  EXPECT_EQ(t.s().list.count, 2);
  EXPECT_EQ(viewer::EntryAt(t.s().list, 1), " a.txt");
  EXPECT_EQ(viewer::EntryAt(t.s().list, 2), " B.ANS");
  EXPECT_EQ(t.s().top, 1);
  EXPECT_EQ(t.s().selected, 1);
}

TEST(BuildFileList, AsksAgainUntilTwoEntriesAndKeepsTheReplacedSpec) {
  InScratchFolder dir;
  dir.File("ONLY.ANS");
  dir.File("QP");
  dir.File("QPX");
  Viewer t;
  t.host.Type("*.ANS\r");  // one match: the prompt comes back, with the mask in the field
  t.host.Key(0x2000);      // Alt-D empties the field
  t.host.Type("/P*\r");    // listed as QP*, which matches two
  EXPECT_TRUE(viewer::BuildFileList(*t.v));
  EXPECT_EQ(t.s().fileSpec, "QP*");
  EXPECT_EQ(t.s().list.count, 2);
  EXPECT_TRUE(t.host.ScriptDone());
}

TEST(BuildFileList, EscapeOnAListingOfFewerThanTwoGivesUp) {
  InScratchFolder dir;
  dir.File("ONLY.ANS");
  Viewer t;
  t.host.Key(kEscapeKey);
  EXPECT_FALSE(viewer::BuildFileList(*t.v));
  EXPECT_TRUE(t.host.ScriptDone());
  // Enter on such a listing asks again instead.
  t.host.Key(kEnterKey);
  t.host.Key(kEscapeKey);
  EXPECT_FALSE(viewer::BuildFileList(*t.v));
  EXPECT_TRUE(t.host.ScriptDone());
}

TEST(BuildFileList, AFolderPartListsThatFolderAndEnterShowsItsFile) {
  InScratchFolder dir;
  dir.Folder("ART");
  dir.File("ART/ONE.ANS", "ONE");
  dir.File("ART/TWO.ANS", "TWO");
  dir.File("TOP.ANS", "TOP");
  Viewer t;
  t.host.Type("ART\\*.ANS\r");
  ASSERT_TRUE(viewer::BuildFileList(*t.v));
  EXPECT_EQ(viewer::EntryAt(t.s().list, 2), " TWO.ANS");
  t.s().selected = 2;
  t.host.recordFrames = true;
  t.host.KeyAt(1'000'000, 'q');
  viewer::ShowFile(*t.v);
  ASSERT_FALSE(t.host.frames.empty());
  EXPECT_EQ(t.host.frames.back()[0], 'T');
  EXPECT_EQ(t.host.frames.back()[2], 'W');
}

TEST(Packview, RunsFromTheTitleToTheExitSequence) {
  InScratchFolder dir;
  dir.File("ONE.ANS", "1");
  dir.File("TWO.ANS", "2");
  Viewer t(false, false);  // only its machine and script: the program starts its own records
  pc::Poke8(*t.m, pc::kBdaKeyFlags, pc::kNumLockBit | pc::kCapsLockBit | pc::kScrollLockBit);
  t.host.recordFrames = true;
  t.host.Key(kEnterKey);         // the empty mask: the whole folder
  t.host.Key(key::kRight);       // speed 1
  t.host.Key(key::kDown);        // TWO.ANS
  t.host.Key(key::FunctionKey(6));
  t.host.Key(kEscapeKey);        // the prompt again, Escape lists the same mask
  t.host.Key(kEscapeKey);        // the end
  EXPECT_EQ(EndCode([&] { viewer::RunPackview(*t.m); }), 0);
  EXPECT_TRUE(t.host.ScriptDone());

  // The title was up with the list: row 15's labels, the speed, the empty field's squares.
  bool sawList = false;
  for (const auto& f : t.host.frames) {
    auto cell = [&](int c, int r) { return f[((r - 1) * 80 + c - 1) * 2]; };
    auto attr = [&](int c, int r) { return f[((r - 1) * 80 + c - 1) * 2 + 1]; };
    if (cell(8, 18) != 'O' || cell(8, 19) != 'T') continue;
    sawList = true;  // the first frame with the list: before any key of the browser
    EXPECT_EQ(attr(8, 18), 0x5F);
    EXPECT_EQ(attr(8, 19), 0x70);
    EXPECT_EQ(cell(29, 15), '0');
    EXPECT_EQ(cell(57, 15), 0xFE);
    EXPECT_EQ(attr(57, 15), 0x0D);
    break;
  }
  EXPECT_TRUE(sawList);

  // Afterwards: the blank screen the program started on, cursor at 1,1 as an underline, the
  // three locks off.
  for (int row = 1; row <= 25; ++row) {
    ASSERT_EQ(t.RowText(row), std::string(80, ' ')) << "row " << row;
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(t.Attr(c, row), 0x07);
  }
  int column = 0, row = 0;
  support::CursorAt(*t.m, column, row);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(pc::Peek8(*t.m, pc::kBdaCursorShape + 1), 6);  // start line
  EXPECT_EQ(pc::Peek8(*t.m, pc::kBdaCursorShape), 7);      // end line
  EXPECT_EQ(pc::Peek8(*t.m, pc::kBdaKeyFlags) & 0x70, 0);
}

// A script host that takes a file away once the program has F6 in its key buffer: the folder
// changes while the list is up.
class RemovingHost : public host::ScriptHost {
 public:
  std::string victim;
  void Service(pc::Machine& m, int waitMs) override {
    ScriptHost::Service(m, waitMs);
    if (!victim.empty() && !pc::KeyBufferEmpty(m) && pc::KeyBufferPeek(m) == key::FunctionKey(6)) {
      std::filesystem::remove(victim);
      victim.clear();
    }
  }
};

TEST(Packview, EscapeAtALaterPromptThatListsFewerThanTwoEndsTheOrderlyWay) {
  InScratchFolder dir;
  dir.File("ONE.ANS", "1");
  dir.File("TWO.ANS", "2");
  RemovingHost h;
  h.victim = (dir.path / "TWO.ANS").string();
  auto m = std::make_unique<pc::Machine>();
  pc::PowerOn(*m, pc::Adapter::Vga, &h);
  h.Key(kEnterKey);  // both listed
  h.Key(key::FunctionKey(6));
  h.Key(kEscapeKey);  // the same mask again, which now lists one file: the end
  EXPECT_EQ(EndCode([&] { viewer::RunPackview(*m); }), 0);
  EXPECT_TRUE(h.ScriptDone());
  EXPECT_TRUE(h.victim.empty());
  EXPECT_EQ(support::ScreenRow(*m, 15), std::string(80, ' '));  // the user's screen is back
}

TEST(Packview, EscapeAtTheFirstPromptInAOneFileFolderEndsTheOrderlyWay) {
  InScratchFolder dir;
  dir.File("ONLY.ANS");
  Viewer t(false, false);
  t.host.Key(kEscapeKey);
  EXPECT_EQ(EndCode([&] { viewer::RunPackview(*t.m); }), 0);
  EXPECT_EQ(t.RowText(1), std::string(80, ' '));
  EXPECT_EQ(t.RowText(15), std::string(80, ' '));
}

}  // namespace
