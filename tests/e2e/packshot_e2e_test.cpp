// packshot in a real terminal: what it refuses to write there, and colour only where it shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tmux_session.h"
#include "unit/shot/format_writer.h"

namespace {

using e2e::TmuxSession;
namespace fs = std::filesystem;

const std::string kPackshot = std::string(PACK_BIN_DIR) + "/packshot";

class PackshotTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pack-e2e-shot-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "art.ans", std::ios::binary) << "\x1b[1;31mRED\x1b[0m plain\r\n";
    // A crafted file whose screen cells, written raw, would retitle the window and clear it.
    std::ofstream(dir_ / "crafted.ans", std::ios::binary) << "\x1b]2;PWNED\x07\x1b[2J";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(PackshotTerminal, DumpToTheTerminalIsRefused) {
  TmuxSession t(80, 25, dir_.string());
  t.Type("clear; " + kPackshot + " --dump crafted.ans; echo EX''IT=$?");
  ASSERT_TRUE(t.WaitForText("EXIT=")) << t.Screen();
  const std::string screen = t.Screen();
  EXPECT_NE(screen.find("EXIT=1"), std::string::npos) << screen;
  EXPECT_NE(screen.find("terminal"), std::string::npos) << screen;
  EXPECT_NE(t.Format("#{pane_title}"), "PWNED");
}

TEST_F(PackshotTerminal, NoColourForADumbTerminal) {
  TmuxSession t(80, 25, dir_.string());
  t.Type("TERM=dumb " + kPackshot + " art.ans; echo EXIT=$?");
  ASSERT_TRUE(t.WaitForText("EXIT=0")) << t.Screen();
  const std::string coloured = t.ScreenColours();
  const size_t red = coloured.find("RED plain");
  ASSERT_NE(red, std::string::npos) << coloured;
  // Nothing but uncoloured text: no SGR anywhere.
  EXPECT_EQ(coloured.find("\x1b["), std::string::npos) << coloured;

  t.Type("clear; " + kPackshot + " art.ans; echo SECOND=$?");
  ASSERT_TRUE(t.WaitForText("SECOND=0")) << t.Screen();
  EXPECT_NE(t.ScreenColours().find("\x1b["), std::string::npos) << "colour where the terminal takes it";
}

// An XBin wider than the terminal, with its own palette: each row is one line that the
// terminal wraps, in the file's colours exactly (tmux takes 24-bit colour).
TEST_F(PackshotTerminal, AWideXBinInItsOwnColours) {
  format_test::Drawing d = format_test::Pattern(100, 2);
  d.dac = format_test::Dac();
  std::ofstream(dir_ / "wide.xb", std::ios::binary) << format_test::WriteXBin(d, true);
  TmuxSession t(80, 25, dir_.string());
  t.Type("clear; " + kPackshot + " wide.xb; echo EX''IT=$?");
  ASSERT_TRUE(t.WaitForText("EXIT=0")) << t.Screen();
  const std::string screen = t.Screen();
  std::string first, second;
  for (int i = 0; i < 100; ++i) (i < 80 ? first : second) += d.cells[i * 2u];
  EXPECT_NE(screen.find(first + "\n" + second + "\n"), std::string::npos) << screen;
  // Cell 0: attribute 01h, the file's colour 1 on its colour 0.
  auto rgb = [&](int i) {
    auto eight = [](int v) { return std::to_string(v << 2 | v >> 4); };
    return eight(d.dac[i * 3]) + ";" + eight(d.dac[i * 3 + 1]) + ";" + eight(d.dac[i * 3 + 2]);
  };
  const std::string coloured = t.ScreenColours();
  EXPECT_NE(coloured.find("38;2;" + rgb(1)), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("48;2;" + rgb(0)), std::string::npos) << coloured;
}

TEST_F(PackshotTerminal, ABatchShowsItsProgressOnOneLineBesideTheFailures) {
  std::string files;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "f" + std::to_string(i) + ".ans";
    std::ofstream(dir_ / name, std::ios::binary) << "\x1b[1;3" << i % 8 << "mfile " << i << "\r\n";
    files += " " + name + (i == 20 ? " missing.ans" : "");
  }
  TmuxSession t(80, 25, dir_.string());
  t.Type("clear; " + kPackshot + " -j 2 --png-dir out" + files + "; echo EX''IT=$?");
  ASSERT_TRUE(t.WaitForText("EXIT=")) << t.Screen();
  const std::vector<std::string> rows = t.Rows();
  // The failure on a line of its own, the progress line redrawn in place and left at its end.
  std::vector<std::string> shown;
  for (const std::string& row : rows)
    if (row.rfind("packshot: ", 0) == 0) shown.push_back(row);
  ASSERT_EQ(shown.size(), 2u) << t.Screen();
  EXPECT_EQ(shown[0], "packshot: missing.ans: no such file");
  EXPECT_EQ(shown[1].rfind("packshot: [####################] 100% 41/41, 1 failed, ", 0), 0u) << shown[1];
  EXPECT_NE(t.Screen().find("EXIT=1"), std::string::npos) << t.Screen();
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "out"), fs::directory_iterator{}), 40);
}

}  // namespace
