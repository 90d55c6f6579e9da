// packview browsing a zip pack in a real terminal (tmux): the pack's name typed at the prompt
// lists its members, folders first, and the chosen member is shown exactly as packshot shows the
// same file unpacked. Nothing is unpacked onto the disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "screen_cells.h"
#include "support/zip_writer.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using e2e::TmuxSession;
using namespace std::chrono_literals;

// kSpeedLabel marks the list screen being up, and kClosing marks the closing screen after a member
// is shown. kMagenta is the same value as palette entry 5, used to spot the highlighted list row.
const std::string kBin = PACK_BIN_DIR;
const std::string kDemo = std::string(PACK_SOURCE_DIR) + "/demo";
const std::string kSpeedLabel = "[<>] DISPLAY SPEED [0]";
const std::string kClosing = "SLAM YOUR KEYBOARD TO CONTINUE";
constexpr int kMagenta = 0xAA00AA;

std::string Demo(const std::string& name) {
  // If the file cannot be opened, the stream fails and an empty string comes back.
  std::ifstream in(fs::path(kDemo) / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Names(const fs::path& dir) {
  std::string names;
  // This listing is taken before and after the run, so any file added to the directory, such as an
  // unpacked member, makes the two differ.
  for (const auto& e : fs::directory_iterator(dir)) names += e.path().filename().string() + "\n";
  return names;
}

std::vector<std::vector<e2e::Cell>> Cells(TmuxSession& t) { return e2e::PcScreen(t.ScreenColours()); }

// The list window's part of a row, columns 7 to 75.
std::string ListRow(TmuxSession& t, int row) {
  // Rows and columns are 1-based here: row 18 is rows[17], and columns 7 to 75 give 69 glyphs.
  const auto rows = Cells(t);
  std::string text;
  for (int c = 7; c <= 75; ++c) text += rows[row - 1][c - 1].glyph;
  return text;
}

bool ListShows(TmuxSession& t, int row, const std::string& name) {
  // This is a starts-with test. The space after the name keeps "ART" from matching a longer name
  // that begins with it.
  return t.WaitUntil([&] { return ListRow(t, row).rfind(" " + name + " ", 0) == 0; });
}

TEST(PackviewZipTerminal, ThePackIsBrowsedAndAMemberShownAsTheSameFileUnpacked) {
  // mkdtemp rewrites the XXXXXX inside the string's own buffer, so pattern then names the created
  // directory.
  std::string pattern = (fs::temp_directory_path() / "packview_zip_e2e.XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  // The temporary stream closes at the end of the statement, so the zip is complete on disk before
  // packview opens it.
  std::ofstream(dir / "VNX-1226.ZIP", std::ios::binary)
      << support::MakeZip({support::Deflated("NITECITY.ANS", Demo("NITECITY.ANS")),
                           support::Stored("LOADER.ANS", Demo("LOADER.ANS")),
                           support::Deflated("ART/MEMBERS.ANS", Demo("MEMBERS.ANS"))});
  fs::create_directory(dir / "ref");
  // The reference copy sits in its own folder. It is made before `before` is taken, so it is part
  // of both listings.
  fs::copy_file(fs::path(kDemo) / "NITECITY.ANS", dir / "ref" / "NITECITY.ANS");
  const std::string before = Names(dir);

  TmuxSession t(80, 25, dir.string());
  t.Type(kBin + "/packview; echo EXIT=$?");
  ASSERT_TRUE(t.WaitForText(kSpeedLabel)) << t.Screen();
  // The name is typed in lower case while the file is named in upper case, so the test needs
  // packview to find it either way.
  t.Keys("vnx-1226.zip Enter");
  // The folder ART comes first, then the files: LOADER.ANS above NITECITY.ANS.
  ASSERT_TRUE(ListShows(t, 18, "ART")) << t.Screen();
  ASSERT_TRUE(ListShows(t, 19, "LOADER.ANS")) << t.Screen();
  ASSERT_TRUE(ListShows(t, 20, "NITECITY.ANS")) << t.Screen();
  // Two steps down go from ART on row 18 to NITECITY.ANS on row 20. Cells(t)[19][10] is row 20,
  // column 11, where the highlight's background is checked.
  t.Keys("Down Down");
  ASSERT_TRUE(t.WaitUntil([&] { return Cells(t)[19][10].bg == kMagenta; })) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitForText(kClosing)) << t.Screen();
  // Waits briefly after the closing text appears, before taking the screen that is compared.
  std::this_thread::sleep_for(100ms);
  const auto viewed = Cells(t);

  TmuxSession ref(80, 25, (dir / "ref").string());
  // clear gives packshot a blank screen to start from. head -c -1 drops the last byte of its
  // output. sleep 60 keeps the shell from printing a prompt while the screen is captured.
  ref.Type("clear; " + kBin + "/packshot --closing --screen --color=always NITECITY.ANS | head -c -1; sleep 60");
  ASSERT_TRUE(ref.WaitForText(kClosing)) << ref.Screen();
  std::this_thread::sleep_for(100ms);
  const auto shot = Cells(ref);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      const auto &a = viewed[r][c], &b = shot[r][c];
      // Every one of the 2000 cells must match in glyph, foreground and background. The message
      // reports 1-based positions.
      ASSERT_TRUE(a.glyph == b.glyph && a.fg == b.fg && a.bg == b.bg)
          << "row " << r + 1 << " column " << c + 1 << ": packview '" << a.glyph << "', packshot '" << b.glyph << "'";
    }

  // The next key brings back the list of the pack.
  t.Keys("x");
  ASSERT_TRUE(t.WaitForText(kSpeedLabel)) << t.Screen();
  ASSERT_TRUE(ListShows(t, 20, "NITECITY.ANS")) << t.Screen();
  t.Keys("Escape");
  // Escape leaves packview. Its exit status is waited for up to 10 seconds.
  ASSERT_TRUE(t.WaitForText("EXIT=0", 10000ms)) << t.Screen();
  EXPECT_EQ(Names(dir), before);  // nothing was unpacked
  // The error_code overload keeps a failed cleanup from throwing.
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
