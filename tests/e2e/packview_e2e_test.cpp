// packview in a real terminal (tmux): the title and its fields, the listing, the file display
// against packshot, the way out, and what a hostile folder or user throws at it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "screen_cells.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using e2e::TmuxSession;
using namespace std::chrono_literals;

const std::string kBin = PACK_BIN_DIR;
const std::string kProgram = kBin + "/packview";
const std::string kDemo = std::string(PACK_SOURCE_DIR) + "/demo";
const std::string kSpeedLabel = "[<>] DISPLAY SPEED [0]";
const std::string kClosing = "SLAM YOUR KEYBOARD TO CONTINUE";

constexpr int kBlack = 0x000000, kLightGrey = 0xAAAAAA, kDarkGrey = 0x555555, kMagenta = 0xAA00AA,
              kLightMagenta = 0xFF55FF, kWhite = 0xFFFFFF;

struct Folder {
  fs::path path;
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "packview_e2e.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  void File(const std::string& name, const std::string& bytes = "x") const {
    std::ofstream(path / name, std::ios::binary) << bytes;
  }
  void Demo() const {
    for (const char* name : {"LOADER.ANS", "MEMBERS.ANS", "NITECITY.ANS", "VORNAX.ANS", "README.TXT"})
      fs::copy_file(fs::path(kDemo) / name, path / name);
  }
  // Every entry with its size and modification time, to tell that nothing changed.
  std::string Listing() const {
    return e2e::Run("cd " + e2e::Quote(path.string()) +
                    " && ls -la --time-style=+%s.%N | grep -v ' \\.\\.$' | sort");
  }
};

std::vector<e2e::Cell> CellRow(TmuxSession& t, int row) {
  auto rows = e2e::ParseScreen(t.ScreenColours());
  return row - 1 < static_cast<int>(rows.size()) ? rows[row - 1] : std::vector<e2e::Cell>();
}

std::string Row(TmuxSession& t, int row) {
  auto rows = t.Rows();
  return row - 1 < static_cast<int>(rows.size()) ? rows[row - 1] : std::string();
}

// The glyphs of cells from..to (1-based, inclusive) of a row.
std::string Glyphs(const std::vector<e2e::Cell>& row, int from, int to) {
  std::string text;
  for (int c = from; c <= to && c <= static_cast<int>(row.size()); ++c) text += row[c - 1].glyph;
  return text;
}

int Bg(const e2e::Cell& c) { return c.bg < 0 ? kBlack : c.bg; }

std::string Squares(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\u25A0";
  return s;
}

// Starts packview in dir and waits for the title with its empty file spec field.
void Start(TmuxSession& t, const std::string& program = kProgram) {
  t.Type(program + "; echo EXIT=$?");
  ASSERT_TRUE(t.WaitForText(kSpeedLabel)) << t.Screen();
  ASSERT_TRUE(t.WaitUntil([&] { return Glyphs(CellRow(t, 15), 57, 68) == Squares(12); })) << t.Screen();
}

// The list window's part of a row, columns 7 to 75.
std::string ListRow(TmuxSession& t, int row) { return Glyphs(CellRow(t, row), 7, 75); }

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Waits until the row of the list window holds name after the leading space.
bool ListShows(TmuxSession& t, int row, const std::string& name, std::chrono::milliseconds limit = 5000ms) {
  return t.WaitUntil([&] { return StartsWith(ListRow(t, row), " " + name + " "); }, limit);
}

TEST(PackviewTerminal, TitleFieldListAndHighlightLookAsLaidOut) {
  Folder dir;
  dir.Demo();
  TmuxSession t(80, 25, dir.path.string());
  Start(t);

  auto row15 = CellRow(t, 15);
  EXPECT_EQ(Glyphs(row15, 9, 30), kSpeedLabel);
  EXPECT_EQ(Glyphs(row15, 41, 55), "[F6] FILE SPEC:");
  for (int c = 57; c <= 68; ++c) {
    EXPECT_EQ(row15[c - 1].fg, kLightMagenta) << "field column " << c;
    EXPECT_EQ(Bg(row15[c - 1]), kBlack) << "field column " << c;
  }
  // The list box: its top and bottom edges and its sides, the inside dark grey on light grey.
  auto top = CellRow(t, 16), side = CellRow(t, 18), bottom = CellRow(t, 24);
  EXPECT_EQ(Glyphs(top, 5, 5), "\u2584");
  EXPECT_EQ(Glyphs(top, 76, 76), "\u2584");
  EXPECT_EQ(Glyphs(bottom, 5, 5), "\u2580");
  EXPECT_EQ(Glyphs(side, 5, 5), "\u2588");
  EXPECT_EQ(Glyphs(side, 76, 76), "\u2588");
  EXPECT_EQ(Bg(CellRow(t, 17)[10]), kLightGrey);

  t.Keys("Enter");  // the empty mask: the whole folder, folders first, then name and extension
  ASSERT_TRUE(ListShows(t, 18, "LOADER.ANS")) << t.Screen();
  EXPECT_TRUE(StartsWith(ListRow(t, 19), " MEMBERS.ANS ")) << ListRow(t, 19);
  EXPECT_TRUE(StartsWith(ListRow(t, 20), " NITECITY.ANS ")) << ListRow(t, 20);
  EXPECT_TRUE(StartsWith(ListRow(t, 21), " README.TXT ")) << ListRow(t, 21);
  EXPECT_TRUE(StartsWith(ListRow(t, 22), " VORNAX.ANS ")) << ListRow(t, 22);
  auto hi = CellRow(t, 18), lo = CellRow(t, 19);
  for (int c = 7; c <= 74; ++c) {
    EXPECT_EQ(Bg(hi[c - 1]), kMagenta) << "column " << c;
    EXPECT_EQ(Bg(lo[c - 1]), kLightGrey) << "column " << c;
  }
  EXPECT_EQ(hi[7].fg, kWhite);
  EXPECT_EQ(lo[7].fg, kBlack);
  EXPECT_EQ(Bg(hi[74]), kLightGrey);  // column 75 always black on grey

  // Down moves the highlight; Right raises the speed without touching the list.
  t.Keys("Down");
  ASSERT_TRUE(t.WaitUntil([&] { return Bg(CellRow(t, 19)[10]) == kMagenta; })) << t.Screen();
  t.Keys("Right");
  ASSERT_TRUE(t.WaitUntil([&] { return Glyphs(CellRow(t, 15), 29, 29) == "1"; })) << t.Screen();
  EXPECT_EQ(CellRow(t, 15)[28].fg, kLightMagenta);
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitForText("EXIT=0", 10000ms)) << t.Screen();
}


TEST(PackviewTerminal, EnterShowsTheFileExactlyAsPackshotRendersItAndEscapeLeavesNoTrace) {
  Folder dir;
  dir.Demo();
  const std::string before = dir.Listing();
  TmuxSession t(80, 25, dir.path.string());
  Start(t);
  t.Keys("Enter");
  ASSERT_TRUE(ListShows(t, 18, "LOADER.ANS")) << t.Screen();
  t.Keys("Down Down");  // NITECITY.ANS
  ASSERT_TRUE(t.WaitUntil([&] { return Bg(CellRow(t, 20)[10]) == kMagenta; })) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitForText(kClosing)) << t.Screen();
  std::this_thread::sleep_for(100ms);
  const auto viewed = e2e::PcScreen(t.ScreenColours());

  TmuxSession ref(80, 25, dir.path.string());
  ref.Type("clear; " + kBin + "/packshot --closing --screen --color=always NITECITY.ANS | head -c -1; sleep 60");
  ASSERT_TRUE(ref.WaitForText(kClosing)) << ref.Screen();
  std::this_thread::sleep_for(100ms);
  const auto shot = e2e::PcScreen(ref.ScreenColours());
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      const auto &a = viewed[r][c], &b = shot[r][c];
      ASSERT_TRUE(a.glyph == b.glyph && a.fg == b.fg && a.bg == b.bg)
          << "row " << r + 1 << " column " << c + 1 << ": packview '" << a.glyph << "' " << std::hex
          << a.fg << "/" << a.bg << ", packshot '" << b.glyph << "' " << b.fg << "/" << b.bg;
    }

  // The next key brings back the title with both fields; Escape ends with status 0.
  t.Keys("x");
  ASSERT_TRUE(t.WaitForText(kSpeedLabel)) << t.Screen();
  ASSERT_TRUE(ListShows(t, 20, "NITECITY.ANS")) << t.Screen();
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitForText("EXIT=0", 10000ms)) << t.Screen();
  EXPECT_EQ(t.Format("#{alternate_on}"), "0");
  EXPECT_EQ(t.Format("#{mouse_any_flag}#{mouse_sgr_flag}#{mouse_all_flag}"), "000");
  EXPECT_EQ(t.Format("#{cursor_flag}"), "1");
  const std::string after = t.Screen();
  EXPECT_EQ(after.find("DISPLAY SPEED"), std::string::npos) << after;
  EXPECT_EQ(after.find("SLAM"), std::string::npos) << after;
  EXPECT_EQ(after.find("VORNaX"), std::string::npos) << after;
  EXPECT_EQ(dir.Listing(), before);
}

// packview showing a file first in a folder of its own: the pane's cells once the closing line
// is out.
std::vector<std::vector<e2e::Cell>> ShowFirstFile(const std::string& name, const std::string& bytes) {
  Folder dir;
  dir.File(name, bytes);
  dir.File("ZZ.TXT");  // a folder of one file has a way of its own
  TmuxSession t(80, 25, dir.path.string());
  Start(t);
  t.Keys("Enter");
  EXPECT_TRUE(ListShows(t, 18, name)) << t.Screen();
  t.Keys("Enter");
  EXPECT_TRUE(t.WaitForText(kClosing)) << t.Screen();
  std::this_thread::sleep_for(100ms);
  auto cells = e2e::PcScreen(t.ScreenColours());
  t.Keys("x");
  EXPECT_TRUE(t.WaitForText(kSpeedLabel)) << t.Screen();
  t.Keys("Escape");
  EXPECT_TRUE(t.WaitForText("EXIT=0", 10000ms)) << t.Screen();
  return cells;
}

// Art converted to Unix line ends (no CR at all) shows as its CR LF original, cell for cell; a
// file with a CR keeps the PC's rules, where a lone LF moves down and keeps the column.
TEST(PackviewTerminal, UnixLineEndsShowAsTheCrLfTwinAndAMixedFileKeepsThePcRules) {
  std::string crlf, lf;
  for (int row = 0; row < 30; ++row) {  // more than a screen, so the display scrolls
    const std::string line = "\x1B[" + std::to_string(31 + row % 7) + ";4" + std::to_string(row % 4) + "mrow " +
                             std::to_string(row) + " \xDB\xB1\xB0" + std::string(static_cast<size_t>(row), '.');
    crlf += line + "\r\n";
    lf += line + "\n";
  }
  const auto twin = ShowFirstFile("TWIN.ANS", crlf);
  const auto converted = ShowFirstFile("UNIX.ANS", lf);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      const auto &a = converted[r][c], &b = twin[r][c];
      ASSERT_TRUE(a.glyph == b.glyph && a.fg == b.fg && a.bg == b.bg)
          << "row " << r + 1 << " column " << c + 1 << ": LF '" << a.glyph << "' " << std::hex << a.fg << "/"
          << a.bg << ", CR LF '" << b.glyph << "' " << b.fg << "/" << b.bg;
    }
  EXPECT_EQ(e2e::Text(twin[22]).substr(0, 7), "row 29 ");  // then the closing line, then the cursor

  const auto mixed = ShowFirstFile("MIXED.ANS", "\x1B[1;33mA\nB\r\nC\r\n");
  EXPECT_EQ(e2e::Text(mixed[0]).substr(0, 2), "A ");
  EXPECT_EQ(e2e::Text(mixed[1]).substr(0, 3), " B ");
  EXPECT_EQ(e2e::Text(mixed[2]).substr(0, 2), "C ");
}

TEST(PackviewTerminal, EscapeAtThePromptOfAOneFileFolderEnds) {
  Folder dir;
  dir.File("ONLY.ANS");
  TmuxSession t(80, 25, dir.path.string());
  Start(t);
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitForText("EXIT=0", 10000ms)) << t.Screen();
  EXPECT_EQ(t.Format("#{alternate_on}"), "0");
}

TEST(PackviewTerminal, ControlBytesAndBrokenUtf8InNamesAreGlyphs) {
  Folder dir;
  dir.File("a\x1b[31mred.ans");
  dir.File(std::string("b\x07\x08") + "\n.ans");
  dir.File("c\xff\xfe\x80.ans");
  TmuxSession t(80, 25, dir.path.string());
  Start(t);
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitUntil([&] { return Row(t, 18).find("red.ans") != std::string::npos; })) << t.Screen();
  EXPECT_TRUE(StartsWith(ListRow(t, 18), " a\u2190[31mred.ans ")) << ListRow(t, 18);
  EXPECT_TRUE(StartsWith(ListRow(t, 19), " b\u2022\u25D8\u25D9.ans ")) << ListRow(t, 19);
  EXPECT_TRUE(StartsWith(ListRow(t, 20), " c\u00A0\u25A0\u00C7.ans ")) << ListRow(t, 20);
  // Nothing turned the terminal red or moved the rows.
  EXPECT_EQ(CellRow(t, 18)[12].fg, kWhite);
  EXPECT_EQ(Glyphs(CellRow(t, 15), 9, 30), kSpeedLabel);
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitForText("EXIT=0", 10000ms)) << t.Screen();
}

TEST(PackviewTerminal, TenThousandFilesList200AtOnce) {
  Folder dir;
  for (int i = 0; i < 10000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "F%05d.ANS", 9999 - i);
    dir.File(name, "");
  }
  TmuxSession t(80, 25, dir.path.string());
  Start(t);
  const auto start = std::chrono::steady_clock::now();
  t.Keys("Enter");
  ASSERT_TRUE(ListShows(t, 18, "F00000.ANS")) << t.Screen();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, 3000ms);  // generous for a loaded machine; it takes about 0.1 s
  t.Keys("End");
  ASSERT_TRUE(ListShows(t, 22, "F00199.ANS")) << t.Screen();
  EXPECT_TRUE(StartsWith(ListRow(t, 18), " F00195.ANS ")) << ListRow(t, 18);
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitForText("EXIT=0", 10000ms)) << t.Screen();
}

long PeakKib(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

TEST(PackviewTerminal, AHundredMegabyteFileStaysInFlatMemoryAndAKeyStopsIt) {
  Folder dir;
  {
    std::ifstream art(kDemo + "/NITECITY.ANS", std::ios::binary);
    std::string piece((std::istreambuf_iterator<char>(art)), {});
    piece.erase(std::remove(piece.begin(), piece.end(), '\x1A'), piece.end());  // no early end
    std::ofstream big(dir.path / "BIG.ANS", std::ios::binary);
    for (size_t written = 0; written < 100u << 20; written += piece.size()) big << piece;
  }
  dir.File("SMALL.ANS", "small");
  TmuxSession t(80, 25, dir.path.string());
  Start(t);
  const int pid = t.ChildPid();
  ASSERT_GT(pid, 0);
  t.Keys("Enter");
  ASSERT_TRUE(ListShows(t, 18, "BIG.ANS")) << t.Screen();
  t.Keys("Enter");
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(t.Screen().find(kClosing), std::string::npos) << "100 MB shown in 1.5 s?";
  const long peak = PeakKib(pid);
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, 32 * 1024) << "peak memory " << peak << " KiB";
  // The key stops the display after its piece; it is still waiting when the closing line is
  // out, so it also ends the wait, and the title with the list comes straight back.
  const auto pressed = std::chrono::steady_clock::now();
  t.Keys("x");
  ASSERT_TRUE(ListShows(t, 18, "BIG.ANS", 5000ms)) << t.Screen();
  EXPECT_LT(std::chrono::steady_clock::now() - pressed, 2000ms);
  EXPECT_TRUE(t.WaitForText(kSpeedLabel)) << t.Screen();
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitForText("EXIT=0", 10000ms)) << t.Screen();
}

TEST(PackviewTerminal, AFifoInTheFolderIsListedAndShowsAsAnEmptyFile) {
  Folder dir;
  dir.File("A.ANS", "A");
  ASSERT_EQ(mkfifo((dir.path / "B.PIPE").c_str(), 0644), 0);
  TmuxSession t(80, 25, dir.path.string());
  Start(t);
  t.Keys("Enter");
  ASSERT_TRUE(ListShows(t, 19, "B.PIPE")) << t.Screen();
  t.Keys("Down Enter");
  ASSERT_TRUE(t.WaitForText(kClosing)) << t.Screen();
  EXPECT_NE(Row(t, 1).find(kClosing), std::string::npos) << t.Screen();
  t.Keys("x");
  ASSERT_TRUE(t.WaitForText(kSpeedLabel)) << t.Screen();
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitForText("EXIT=0", 10000ms)) << t.Screen();
}

TEST(PackviewTerminal, AMegabytePastedIntoTheFieldIsTakenAndTheProgramStaysResponsive) {
  Folder dir;
  dir.Demo();
  TmuxSession t(80, 25, dir.path.string());
  Start(t);
  t.Paste(std::string(1 << 20, 'a'));
  // Overwrite mode: the twelfth cell keeps being replaced; the keys are all taken in time.
  ASSERT_TRUE(t.WaitUntil([&] { return Glyphs(CellRow(t, 15), 57, 68) == std::string(12, 'a'); }, 30000ms))
      << t.Screen();
  t.Keys("Escape");  // the field's text before the paste: the empty mask lists everything
  ASSERT_TRUE(ListShows(t, 18, "LOADER.ANS", 60000ms)) << t.Screen();
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitForText("EXIT=0", 10000ms)) << t.Screen();
}

}  // namespace

namespace {

TEST(PackviewTerminal, CtrlCIsOnlyAKeyButSignalsEndItWithTheTerminalBack) {
  Folder dir;
  dir.Demo();
  TmuxSession t(60, 20, dir.path.string());  // too small at first: a notice until resized
  t.Type(kProgram + "; echo EXIT=$?");
  ASSERT_TRUE(t.WaitForText("80x25")) << t.Screen();
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitForText(kSpeedLabel)) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(ListShows(t, 18, "LOADER.ANS")) << t.Screen();
  t.Keys("C-c");  // the break check is off: Ctrl-Break is a key the browser ignores
  t.Keys("Down");
  ASSERT_TRUE(t.WaitUntil([&] { return Bg(CellRow(t, 19)[10]) == kMagenta; })) << t.Screen();
  const int pid = t.ChildPid();
  ASSERT_GT(pid, 0);
  t.Keys("Right");  // speed 1: the display of the file takes a while
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().find(kSpeedLabel) == std::string::npos; }))
      << t.Screen();
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(t.WaitForText("EXIT=143")) << t.Screen();
  EXPECT_EQ(t.Format("#{alternate_on}"), "0");
  EXPECT_EQ(t.Format("#{mouse_any_flag}"), "0");
  EXPECT_EQ(t.Format("#{cursor_flag}"), "1");
}

}  // namespace
