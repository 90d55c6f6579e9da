// The viewer's file display: text-file rules, one write per character, line ends through the
// console, the stop key, files that cannot be read, and the closing line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "support/device_fixture.h"
#include "kit/text_file.h"
#include "pc/keyboard.h"
#include "viewer/file_display.h"

namespace {

using support::DevicePc;

namespace fs = std::filesystem;

std::string DataFile(const char* name) { return (fs::path(PACK_TEST_DIR) / "data" / name).string(); }

class TempFile {
 public:
  explicit TempFile(const std::string& bytes) {
    path_ = (fs::temp_directory_path() / ("ansi_display_" + std::to_string(getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~TempFile() { fs::remove(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct Shown {
  DevicePc pc;
  std::unique_ptr<kit::TextFile> file = std::make_unique<kit::TextFile>();
  void Show(const std::string& name, uint8_t speed = 0) {
    pc.con.attribute = 0x4A;  // the display sets its own colours
    viewer::WriteFileText(pc.con, *pc.device, *file, name, speed);
    if (file->open()) kit::CloseText(pc.con, *file, kit::IoCheck::Off);
  }
  std::string Row(int row) { return support::ScreenRowTrimmed(*pc.m, row); }
};

TEST(FileDisplay, HandMadeArtLandsWhereTheRulesPutIt) {
  Shown s;
  s.Show(DataFile("MINI.ANS"));
  using Cell = std::pair<int, int>;
  const auto at = [&](int c, int r) { return Cell(s.pc.Cell(c, r)[0], s.pc.Cell(c, r)[1]); };
  EXPECT_EQ(at(1, 1), Cell('H', 0x1E));
  EXPECT_EQ(at(2, 1), Cell('I', 0x1E));
  EXPECT_EQ(at(3, 2), Cell('*', 0x04));
  EXPECT_EQ(at(4, 2), Cell('+', 0x04));  // restored to where ESC[s saved
  EXPECT_EQ(at(10, 5), Cell('#', 0x04));
  EXPECT_EQ(at(1, 3), Cell(0xDB, 0x4F));
  EXPECT_EQ(at(4, 3), Cell(0xB0, 0x4F));
  EXPECT_EQ(at(80, 3), Cell(' ', 0x4F));  // ESC[K in the red background
  EXPECT_EQ(s.Row(4), "7h");                    // ? breaks off; the lower-case f is dropped
  EXPECT_EQ(at(1, 4).second, 0x07);
  EXPECT_EQ(s.Row(6), "");
  EXPECT_EQ(s.pc.Column(), 1);
  EXPECT_EQ(s.pc.Row(), 5);  // the last line has no CR, but still gets its line end
  EXPECT_EQ(s.pc.con.attribute, 0x07);
}

TEST(FileDisplay, AFullWidthLineLeavesABlankRow) {
  // The wrap after column 80 is immediate; the console's line end then moves down once more.
  Shown s;
  s.Show(DataFile("WIDE.ANS"));
  EXPECT_EQ(s.Row(1), std::string(80, '='));
  EXPECT_EQ(s.Row(2), "");
  EXPECT_EQ(s.Row(3), "X");
  EXPECT_EQ(s.pc.Row(), 4);
}

TEST(FileDisplay, CtrlZEndsTheData) {
  Shown s;
  s.Show(DataFile("CTRLZ.TXT"));
  EXPECT_EQ(s.Row(1), "ONE");
  EXPECT_EQ(s.Row(2), "TWO");
  EXPECT_EQ(s.Row(3), "");
  EXPECT_EQ(s.pc.Row(), 3);
}

TEST(FileDisplay, LineRules) {
  struct Row {
    std::string bytes;
    std::vector<std::string> rows;
    int column, row;
  };
  const std::string long300 = [] {
    std::string t;
    for (int i = 0; i < 300; ++i) t += static_cast<char>('a' + i % 26);
    return t;
  }();
  const Row rows[] = {
      {"", {""}, 1, 1},                                  // empty: nothing, cursor home
      {"A\r\n\r\nB", {"A", "", "B"}, 1, 4},               // every CR ends a line
      {"A\nB\r\n", {"A", " B"}, 1, 3},                    // in CR LF art a lone LF is the device's: the column stays
      {"A\nB", {"A", "B"}, 1, 3},                         // with no CR at all, LF ends the line
      {"A\r\rB", {"A", "", "B"}, 1, 4},                   // CR without LF
      {long300 + "\r\n", {long300.substr(0, 80), long300.substr(80, 80), long300.substr(160, 80),
                          long300.substr(240)}, 1, 5},    // pieces of 255 + 45 with no line end between
  };
  for (const Row& r : rows) {
    TempFile f(r.bytes);
    Shown s;
    s.Show(f.path());
    for (size_t i = 0; i < r.rows.size(); ++i) EXPECT_EQ(s.Row(static_cast<int>(i) + 1), r.rows[i]) << r.bytes;
    EXPECT_EQ(s.pc.Column(), r.column) << r.bytes;
    EXPECT_EQ(s.pc.Row(), r.row) << r.bytes;
    EXPECT_EQ(s.pc.Cell(1, 1)[1], 0x0F);  // white on black
  }
}

// Art converted to Unix line ends shows as its CR LF original: cell for cell, cursor and
// attribute.
TEST(FileDisplay, UnixLineEndsShowAsTheCrLfTwin) {
  for (const char* name : {"MINI.ANS", "SCENE.ANS", "WIDE.ANS"}) {
    std::ifstream in(DataFile(name), std::ios::binary);
    const std::string crlf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string lf;
    for (size_t i = 0; i < crlf.size(); ++i)
      if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n')) lf += crlf[i];
    ASSERT_EQ(lf.find('\r'), std::string::npos) << name;
    TempFile f(lf);
    Shown twin, converted;
    twin.Show(DataFile(name));
    converted.Show(f.path());
    EXPECT_TRUE(converted.pc.m->video == twin.pc.m->video) << name;
    EXPECT_EQ(converted.pc.Column(), twin.pc.Column()) << name;
    EXPECT_EQ(converted.pc.Row(), twin.pc.Row()) << name;
    EXPECT_EQ(converted.pc.con.attribute, twin.pc.con.attribute) << name;
  }
}

TEST(FileDisplay, AKeyStopsAfterThePieceAndStaysWaiting) {
  TempFile f("abc\r\ndef\r\n");
  Shown s;
  s.pc.host.Type("q");
  s.Show(f.path());
  EXPECT_EQ(s.Row(1), "abc");  // the rest of the piece is still written
  EXPECT_EQ(s.Row(2), "");
  EXPECT_EQ(s.pc.Row(), 2);    // and the line end
  EXPECT_TRUE(kit::KeyWaiting(s.pc.con));
  EXPECT_EQ(kit::ReadKeyByte(s.pc.con), 'q');
}

TEST(FileDisplay, SpeedPausesAfterEveryCharacter) {
  TempFile f("abcd\r\nef");
  Shown s;
  const uint64_t start = s.pc.host.NowMs();
  s.Show(f.path(), 7);
  EXPECT_GE(s.pc.host.NowMs() - start, 6u * 7u);
  EXPECT_LT(s.pc.host.NowMs() - start, 6u * 7u + 5u);
}

TEST(FileDisplay, UnreadableNamesCountAsEmptyAndHoldNoError) {
  const fs::path dir = fs::temp_directory_path() / ("ansi_display_dir_" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const std::string& name : {std::string("/nonexistent/NOPE.ANS"), dir.string()}) {
    Shown s;
    s.Show(name);
    EXPECT_EQ(s.pc.con.heldError, 0) << name;
    EXPECT_EQ(s.Row(1), "") << name;
    EXPECT_EQ(s.pc.Cell(1, 1)[1], 0x0F) << name;  // cleared white on black all the same
    kit::ConsoleWrite(s.pc.con, "ok");            // later output is not silenced
    EXPECT_EQ(s.Row(1), "ok") << name;
  }
  fs::remove(dir);
}

TEST(ClosingLine, Is230BytesAndReadsInItsColours) {
  EXPECT_EQ(viewer::kClosingLine.size(), 230u);
  DevicePc pc;
  viewer::WriteClosingLine(pc.con, *pc.device);
  const std::string text = "\xF9\xC4\xFE\xDD SLAM YOUR KEYBOARD TO CONTINUE \xDE\xFE\xC4\xF9";
  EXPECT_EQ(support::ScreenRowTrimmed(*pc.m, 1), text);
  // Dark grey, magenta, light magenta and white on black, piece by piece.
  const int attributes[] = {0x08, 0x08, 0x05, 0x0D, 0x0D, 0x08, 0x05, 0x0D, 0x0F, 0x0F, 0x08, 0x05, 0x0D,
                            0x0F, 0x0F, 0x08, 0x05, 0x0D, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x05, 0x0D,
                            0x0D, 0x08, 0x05, 0x0D, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0D, 0x05, 0x08, 0x08};
  ASSERT_EQ(std::size(attributes), text.size());
  for (size_t i = 0; i < text.size(); ++i) EXPECT_EQ(pc.Cell(static_cast<int>(i) + 1, 1)[1], attributes[i]) << i;
  EXPECT_EQ(pc.Column(), 1);  // and its line end, through the device
  EXPECT_EQ(pc.Row(), 2);
  EXPECT_EQ(pc.con.attribute, 0x08);
}

}  // namespace
