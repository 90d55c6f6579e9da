// packview from start to end on the script host: the file spec prompt and its listing, the
// main loop, and the exit sequence that leaves the user's screen as it was.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "kit/saved_screens.h"
#include "pc/keyboard.h"
#include "pc/power_on.h"
#include "support/screen.h"
#include "viewer/browser.h"
#include "viewer/packview.h"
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

using Frame = std::array<uint8_t, pc::kScreenBytes>;

// The screen a user had before packview started: a distinct text on every row in yellow on
// blue, the cursor at column, row with a block shape.
Frame PaintUsersScreen(pc::Machine& m, int column, int row) {
  uint8_t* cells = pc::SegmentBytes(m, pc::kColourSegment);
  for (int r = 1; r <= 25; ++r) {
    char text[81];
    std::snprintf(text, sizeof text, "user row %02d %-63s|U%02d|", r, std::string(r, '#').c_str(), r);
    for (int c = 0; c < 80; ++c) {
      cells[((r - 1) * 80 + c) * 2] = static_cast<uint8_t>(text[c]);
      cells[((r - 1) * 80 + c) * 2 + 1] = 0x1E;
    }
  }
  m.low[pc::kBdaCursorPos] = static_cast<uint8_t>(column - 1);
  m.low[pc::kBdaCursorPos + 1] = static_cast<uint8_t>(row - 1);
  m.low[pc::kBdaCursorShape + 1] = 0;  // start line
  m.low[pc::kBdaCursorShape] = 7;      // end line
  Frame f{};
  std::memcpy(f.data(), cells, f.size());
  return f;
}

bool SameRows(const Frame& a, int aRow, const Frame& b, int bRow, int rows) {
  return std::memcmp(a.data() + (aRow - 1) * 160, b.data() + (bRow - 1) * 160, static_cast<size_t>(rows) * 160) == 0;
}

bool BlankRows(const Frame& f, int fromRow, int toRow, uint8_t attribute) {
  for (int i = (fromRow - 1) * 80; i < toRow * 80; ++i)
    if (f[i * 2] != ' ' || f[i * 2 + 1] != attribute) return false;
  return true;
}

// The banner goes to the cursor of the user's screen, in its colours, and the clear that follows
// at once takes it and the user's screen away; the screen and cursor are saved first.
TEST(Packview, TheBannerIsWrittenAtTheUsersCursorAndClearedAway) {
  Viewer t(false, false);
  const Frame users = PaintUsersScreen(*t.m, 5, 25);
  viewer::StartUp(*t.v, *t.m);
  // On row 25 the banner's line end scrolls the screen: the moment to see it.
  struct Seen {
    Frame screen;
    bool any;
  } seen{};
  t.v->con.scrollContext = &seen;
  t.v->con.scrollListener = [](void* context, const kit::Console& con) {
    auto* s = static_cast<Seen*>(context);
    if (s->any) return;
    std::memcpy(s->screen.data(), pc::SegmentBytes(*con.pc, pc::kColourSegment), s->screen.size());
    s->any = true;
  };
  viewer::ShowTitle(*t.v);
  ASSERT_TRUE(seen.any) << "the banner's line end did not scroll: not written at the cursor";
  EXPECT_EQ(support::FrameRow(seen.screen, 25).substr(0, 14), "userQUBiX '94#");
  for (int c = 5; c <= 13; ++c) EXPECT_EQ(seen.screen[(24 * 80 + c - 1) * 2 + 1], 0x1E) << c;

  // Gone at once: neither the banner nor the user's rows are left, the cursor is hidden.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(t.RowText(row).find("QUBiX"), std::string::npos) << row;
    EXPECT_EQ(t.RowText(row).find("user row"), std::string::npos) << row;
    EXPECT_EQ(t.RowText(row).find("|U"), std::string::npos) << row;
  }
  EXPECT_EQ(pc::Peek8(*t.m, pc::kBdaCursorShape + 1), 14);
  EXPECT_EQ(pc::Peek8(*t.m, pc::kBdaCursorShape), 0);
  // Saved before the banner: the user's screen as it was, with its cursor.
  const kit::SavedScreen* saved = kit::SlotScreen(t.v->slots, 1);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(std::memcmp(saved->cells.get(), users.data(), users.size()), 0);
  EXPECT_EQ(saved->column, 5);
  EXPECT_EQ(saved->row, 25);
}

// From a screen with content: the speed digit written in the colours the console took over, the
// title rolling away upwards, the user's screen sliding in from the top row by row, and the
// user's cursor back where it stood with the normal underline shape.
TEST(Packview, TheTitleRollsAwayAndTheUsersScreenSlidesBackIn) {
  InScratchFolder dir;
  dir.File("ONE.ANS", "1");
  dir.File("TWO.ANS", "2");
  Viewer t(false, false);
  const Frame users = PaintUsersScreen(*t.m, 12, 7);
  t.host.recordFrames = true;
  t.host.Key(kEnterKey);
  t.host.Key(kEscapeKey);
  EXPECT_EQ(EndCode([&] { viewer::RunPackview(*t.m); }), 0);
  const auto& frames = t.host.frames;

  // The last frame with the list up: the one the roll starts from.
  size_t list = frames.size();
  for (size_t i = 0; i < frames.size(); ++i)
    if (frames[i][((17 * 80) + 7) * 2] == 'O' && frames[i][((18 * 80) + 7) * 2] == 'T') list = i;
  ASSERT_LT(list, frames.size());
  // The speed digit is the program's, not the title's: light magenta on the user's blue.
  EXPECT_EQ(frames[list][(14 * 80 + 28) * 2], '0');
  EXPECT_EQ(frames[list][(14 * 80 + 28) * 2 + 1], 0x1D);

  // The roll: the first line end only reaches row 25; 21 more scroll it up, 10 ms apart.
  ASSERT_EQ(frames.size(), list + 1 + 21 + 25);
  for (int k = 1; k <= 21; ++k) {
    const Frame& f = frames[list + static_cast<size_t>(k)];
    EXPECT_TRUE(SameRows(f, 1, frames[list], 1 + k, 25 - k)) << "roll step " << k;
    EXPECT_TRUE(BlankRows(f, 26 - k, 25, 0x07)) << "roll step " << k;
  }
  // The slide: the user's bottom k rows on the top k rows of a screen cleared grey on black.
  for (int k = 1; k <= 25; ++k) {
    const Frame& f = frames[list + 21 + static_cast<size_t>(k)];
    EXPECT_TRUE(SameRows(f, 1, users, 26 - k, k)) << "slide step " << k;
    if (k < 25) {
      EXPECT_TRUE(BlankRows(f, k + 1, 25, 0x07)) << "slide step " << k;
    }
  }

  Frame after{};
  std::memcpy(after.data(), pc::SegmentBytes(*t.m, pc::kColourSegment), after.size());
  EXPECT_TRUE(SameRows(after, 1, users, 1, 25));
  int column = 0, row = 0;
  support::CursorAt(*t.m, column, row);
  EXPECT_EQ(std::make_pair(column, row), std::make_pair(12, 7));
  EXPECT_EQ(pc::Peek8(*t.m, pc::kBdaCursorShape + 1), 6);
  EXPECT_EQ(pc::Peek8(*t.m, pc::kBdaCursorShape), 7);
}

// F6 asks again with the mask that was listed before in the field, the cursor behind it.
TEST(Packview, F6OpensTheFieldWithThePreviousMask) {
  InScratchFolder dir;
  dir.File("ONE.ANS", "1");
  dir.File("TWO.ANS", "2");
  Viewer t;
  t.FillList(2);
  t.s().fileSpec.Assign("*.ANS");
  t.host.recordFrames = true;
  t.host.Key(key::FunctionKey(6));
  t.host.Key(kEscapeKey);  // seen with the field up; lists the same mask again
  viewer::BrowseList(*t.v);
  EXPECT_EQ(t.s().lastKey, viewer::kKeyF6);
  ASSERT_FALSE(t.host.frames.empty());
  EXPECT_EQ(support::FrameRow(t.host.frames.back(), 15).substr(56, 12), "*.ANS" + std::string(7, '\xFE'));
  EXPECT_EQ(t.s().list.count, 2);
  EXPECT_EQ(viewer::EntryAt(t.s().list, 1), " ONE.ANS");
}

// A script host that takes a file away once the program has F6 in its key buffer: the folder
// changes while the list is up.
class RemovingHost : public host::ScriptHost {
 public:
  std::string victim;
  void Service(pc::Machine& m, int waitMs) override {
    ScriptHost::Service(m, waitMs);
    // The word at the ring's head, read as the BIOS keeps it.
    const uint16_t head = pc::Peek16(m, static_cast<uint16_t>(0x400 + pc::Peek16(m, pc::kBdaKeyHead)));
    if (!victim.empty() && !pc::KeyBufferEmpty(m) && head == key::FunctionKey(6)) {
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
