// packapp in a real terminal (tmux): the title, the form, the file it writes, the notice it
// leaves, and the ways a file cannot be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "screen_cells.h"
#include "support/scratch_dir.h"
#include "tmux_session.h"

namespace {

using e2e::TmuxSession;
using namespace std::chrono_literals;

// PACK_BIN_DIR comes from the build, so the program under test is the one just built.
const std::string kProgram = std::string(PACK_BIN_DIR) + "/packapp";
constexpr int kWhite = 0xFFFFFF, kRed = 0xAA0000, kLightCyan = 0x55FFFF, kCyan = 0x00AAAA;

// A fresh folder for the program to write in, removed with everything in it.
struct Folder : support::ScratchDir {
  // Everyone gets full access, so only the folder's permissions decide the outcome even when the
  // program runs as another user; the read-only test narrows them afterwards.
  Folder() { std::filesystem::permissions(path, std::filesystem::perms::all); }  // nobody may write too
};

// Rows are 1-based. A row missing from the capture comes back as 80 blanks, and each padded blank
// has -1 as both foreground and background.
std::vector<e2e::Cell> CellRow(TmuxSession& t, int row) {
  auto rows = e2e::ParseScreen(t.ScreenColours());
  auto cells = row - 1 < static_cast<int>(rows.size()) ? rows[row - 1] : std::vector<e2e::Cell>();
  cells.resize(80, e2e::Cell{" ", -1, -1});  // the capture leaves out trailing blanks
  return cells;
}

// Column is 1-based and the copy stops at column 80. Glyphs(cells, 79, 5) returns only columns 79
// and 80.
std::string Glyphs(const std::vector<e2e::Cell>& cells, int column, int count) {
  std::string s;
  for (int c = column; c < column + count && c <= 80; ++c) s += cells[c - 1].glyph;
  return s;
}

// With "-l", tmux sends the text as literal characters instead of reading it as key names.
void Literal(TmuxSession& t, const std::string& text) { t.Keys("-l " + e2e::Quote(text)); }

// Waits for a question on row 14 and checks its column and colours: its words white, the rest
// light grey, or the [y/N] part in cyan and light cyan.
void ExpectQuestion(TmuxSession& t, int column, const std::string& words, const std::string& tail) {
  // Waits until the words appear before checking colours, because the program draws the question
  // some time after the preceding key.
  ASSERT_TRUE(t.WaitUntil([&] { return Glyphs(CellRow(t, 14), column, words.size()) == words; }))
      << words << "\n" << t.Screen();
  const auto row = CellRow(t, 14);
  for (int c = 1; c < column; ++c) EXPECT_EQ(row[c - 1].glyph, " ") << words << " column " << c;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == ' ') continue;
    EXPECT_EQ(row[column - 1 + i].fg, kWhite) << words << " letter " << i;
  }
  EXPECT_EQ(Glyphs(row, column + words.size(), tail.size()), tail) << words;
  // The five cells "[y/N]" alternate between light cyan on the brackets and slash and cyan on the
  // two letters.
  if (tail == "[y/N]: ") {
    const int colours[] = {kLightCyan, kCyan, kLightCyan, kCyan, kLightCyan};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(row[column - 1 + words.size() + i].fg, colours[i]) << words;
  } else if (tail.find_first_not_of(' ') != std::string::npos) {
    EXPECT_EQ(row[column - 1 + words.size()].fg, e2e::kLightGrey) << words;
  }
  // The frame: rules on rows 10 and 12 in dark grey, dots on the answer line.
  const auto rule = CellRow(t, 10);
  EXPECT_EQ(Glyphs(rule, 1, 79), e2e::Repeat("\u2500", 79)) << words;
  EXPECT_EQ(rule[0].fg, e2e::kDarkGrey);
  EXPECT_EQ(Glyphs(CellRow(t, 12), 1, 79), e2e::Repeat("\u2500", 79)) << words;
}

void WaitForPrompt(TmuxSession& t) {
  ASSERT_TRUE(t.WaitUntil([&] {
    // The prompt sits on row 24, columns 1 to 25.
    return Glyphs(CellRow(t, 24), 1, 25) == "Hit ANY key to continue..";
  })) << t.Screen();
}

void Start(TmuxSession& t, const std::string& prefix = "") {
  // Echoing $? leaves the exit status on the screen, where each test's WaitForText can read it.
  t.Type(prefix + kProgram + "; echo EXIT=$?");
  ASSERT_TRUE(t.WaitForText("Please type in your REAL Full name.")) << t.Screen();
}

// The shortest way to the file stem: no SysOp, no affiliations, no roles.
void AnswerUpToTheStem(TmuxSession& t) {
  // Only the name, the handle and the "n" to SysOp are typed; every other question is answered
  // with Enter or Escape.
  Literal(t, "Al");
  t.Keys("Enter");
  ExpectQuestion(t, 30, "Type in your handle", ". ");
  Literal(t, "al");
  t.Keys("Enter");
  ExpectQuestion(t, 27, "Type in your voice number", ": ");
  t.Keys("Enter");
  ExpectQuestion(t, 30, "Are you a SysOp? ", "[y/N]: ");
  Literal(t, "n");
  WaitForPrompt(t);
  t.Keys("Enter");
  ExpectQuestion(t, 35, "Affiliation 1", " ");
  t.Keys("Enter");
  ExpectQuestion(t, 35, "Affiliation 2", " ");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitForText("to Toggle")) << t.Screen();
  t.Keys("Escape");
  ExpectQuestion(t, 13, "Please type in the first 8 letters of your boards name.", "");
}

void Put(std::string& bytes, size_t offset, const std::string& text) {
  // The byte at `offset` holds the length and the text follows it. Put(expected, 36, "Quill")
  // writes 5 at byte 36 and the letters at bytes 37 to 41.
  bytes[offset] = static_cast<char>(text.size());
  bytes.replace(offset + 1, text.size(), text);
}

TEST(PackappTerminal, TheTitleSlidesInLeftHalfThenRightHalf) {
  Folder dir;
  TmuxSession t(80, 25, dir.path.string());
  t.Type(kProgram + "; echo EXIT=$?");
  std::vector<std::vector<std::vector<e2e::Cell>>> captures;
  // Polls for at most four seconds and stops as soon as the first question appears, so the last
  // capture shows the finished title.
  const auto until = std::chrono::steady_clock::now() + 4s;
  while (std::chrono::steady_clock::now() < until) {
    auto rows = e2e::ParseScreen(t.ScreenColours());
    rows.resize(25);
    for (auto& r : rows) r.resize(80, e2e::Cell{" ", -1, -1});
    captures.push_back(rows);
    // rows[13] is screen row 14, where the first question starts at column 20.
    if (Glyphs(rows[13], 20, 10) == "Please typ") break;
  }
  ASSERT_FALSE(captures.empty());
  const auto& title = captures.back();
  auto blank = [](const e2e::Cell& c) { return c.glyph == " "; };
  // A blank's foreground is whatever the terminal was last told: only glyphs have a colour.
  auto same = [](const e2e::Cell& a, const e2e::Cell& b) {
    return a.glyph == b.glyph && (a.glyph == " " || a.fg == b.fg);
  };
  // A capture in mid-slide of the left half: title columns 1..k at columns 41-k..40, nothing
  // else on rows 1-8; and one of the right half: the left half whole, title columns 81-k..80 at
  // columns 40..39+k, the rest blank.
  bool leftStep = false, rightStep = false;
  for (const auto& cap : captures) {
    // For k = 12, columns 29 to 40 must show title columns 1 to 12, since c + k - 41 = 0 at c =
    // 29, and every other cell of rows 1 to 8 must be blank.
    for (int k = 12; k <= 38 && !leftStep; ++k) {
      bool ok = true;
      for (int r = 0; r < 8 && ok; ++r)
        for (int c = 1; c <= 80 && ok; ++c)
          ok = c >= 41 - k && c <= 40 ? same(cap[r][c - 1], title[r][c + k - 41]) : blank(cap[r][c - 1]);
      leftStep = ok;
    }
    // For k = 2, columns 1 to 39 must already match the finished title, while columns 40 and 41
    // show title columns 79 and 80.
    for (int k = 2; k <= 38 && !rightStep; ++k) {
      bool ok = true;
      for (int r = 0; r < 8 && ok; ++r)
        for (int c = 1; c <= 80 && ok; ++c) {
          if (c < 40) ok = same(cap[r][c - 1], title[r][c - 1]);
          else if (c < 40 + k) ok = same(cap[r][c - 1], title[r][81 - k + (c - 40) - 1]);
          else ok = blank(cap[r][c - 1]);
        }
      rightStep = ok;
    }
  }
  EXPECT_TRUE(leftStep) << "no capture of the left half growing from the middle";
  EXPECT_TRUE(rightStep) << "no capture of the right half growing after the left";
  // The logo in the end, the frame and the first question in its colours.
  size_t drawn = 0;
  // Rows 2 to 8 of the final capture must hold more than 200 glyphs, so the title ends up drawn
  // and not empty.
  for (int r = 1; r < 8; ++r)
    for (const auto& c : title[r]) drawn += !blank(c);
  EXPECT_GT(drawn, 200u);
  ExpectQuestion(t, 20, "Please type in your REAL Full name.", " ");
  const auto dots = CellRow(t, 11);
  EXPECT_EQ(Glyphs(dots, 1, 79), e2e::Repeat("\u2219", 79));
  EXPECT_EQ(dots[0].fg, e2e::kLightGrey);
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitForText("EXIT=0")) << t.Screen();
}

TEST(PackappTerminal, TheWholeFormAsASysOpInNetsWritesItsFileByteForByte) {
  Folder dir;
  TmuxSession t(80, 25, dir.path.string());
  Start(t);
  ExpectQuestion(t, 20, "Please type in your REAL Full name.", " ");
  // The name takes 15 characters, so "Ada Lovelace By" is kept. Three backspaces leave "Ada
  // Lovelace", and " B." brings it back to 15.
  Literal(t, "Ada Lovelace Byron");
  t.Keys("BSpace BSpace BSpace");
  Literal(t, " B.");
  // The dot in column 16 shows that the answer ends there and the dotted answer line continues
  // after it.
  ASSERT_TRUE(t.WaitUntil([&] { return Glyphs(CellRow(t, 11), 1, 16) == "Ada Lovelace B.\u2219"; }))
      << t.Screen();
  t.Keys("Enter");
  ExpectQuestion(t, 30, "Type in your handle", ". ");
  t.Keys("C-p");
  Literal(t, "4Quill");
  // The check expects the five letters of the handle, with the first of them in red.
  ASSERT_TRUE(t.WaitUntil([&] { return Glyphs(CellRow(t, 11), 1, 5) == "Quill"; })) << t.Screen();
  EXPECT_EQ(CellRow(t, 11)[0].fg, kRed);
  t.Keys("Enter");
  ExpectQuestion(t, 27, "Type in your voice number", ": ");
  t.Keys("Enter");
  ExpectQuestion(t, 30, "Are you a SysOp? ", "[y/N]: ");
  Literal(t, "y");
  ExpectQuestion(t, 28, "What is your boards name", ": ");
  Literal(t, "Gloom Pit");
  t.Keys("Enter");
  ExpectQuestion(t, 28, "What is your boards number", ": ");
  Literal(t, "555-0199");
  t.Keys("Enter");
  ExpectQuestion(t, 28, "Are you in any nets? ", "[y/N]: ");
  Literal(t, "Y");
  ExpectQuestion(t, 13, "Please list the nets you are in.  You have 3 lines.", "");
  WaitForPrompt(t);
  t.Keys("Enter");
  const char* nets[] = {"ArtNet", "PixelNet", "ANSiNet"};
  for (int n = 1; n <= 3; ++n) {
    ExpectQuestion(t, 35, "Net " + std::to_string(n), " ");
    Literal(t, nets[n - 1]);
    t.Keys("Enter");
  }
  ASSERT_TRUE(t.WaitForText("Please list your existing affiliations.  You have 2 Lines."));
  WaitForPrompt(t);
  Literal(t, "z");
  ExpectQuestion(t, 35, "Affiliation 1", " ");
  Literal(t, "Sable");
  t.Keys("Enter");
  ExpectQuestion(t, 35, "Affiliation 2", " ");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitForText("Hit EnTeR to Toggle, ESC  to quit.")) << t.Screen();
  t.Keys("Up Enter Down Down Enter Right Right Right Right Enter q");
  // Ticks at column 20 beside Distribution Site, VGA Artist and Coder.
  ASSERT_TRUE(t.WaitUntil([&] {
    // Rows 17, 12 and 16 at zero-based index 19, which is column 20.
    return CellRow(t, 17)[19].glyph == "\u221A" && CellRow(t, 12)[19].glyph == "\u221A" &&
           CellRow(t, 16)[19].glyph == "\u221A";
  })) << t.Screen();
  EXPECT_EQ(Glyphs(CellRow(t, 16), 34, 5), "Coder");
  EXPECT_EQ(CellRow(t, 16)[33].bg, 0x0000AA) << "the highlight stays on Coder";
  t.Keys("Escape");
  ExpectQuestion(t, 13, "Please type in the first 8 letters of your boards name.", "");
  // Only the first 8 letters name the file, so "GloomPitBBS" gives GloomPit.APP.
  Literal(t, "GloomPitBBS");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitForText("EXIT=0")) << t.Screen();

  // A 580-byte record in which the answers sit at fixed offsets and every unanswered byte stays
  // zero; affiliation 2 was left empty and writes nothing.
  std::string expected(580, '\0');
  Put(expected, 0, "Ada Lovelace B.");
  Put(expected, 36, "Quill");
  expected[86] = 0x62;
  Put(expected, 123, "Sable");
  expected[285] = 1;
  Put(expected, 286, "Gloom Pit");
  Put(expected, 322, "555-0199");
  expected[336] = 1;
  // The three nets are 81 bytes apart: 337, 418 and 499.
  Put(expected, 337, "ArtNet");
  Put(expected, 418, "PixelNet");
  Put(expected, 499, "ANSiNet");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"GloomPit.APP"});
  EXPECT_EQ(dir.Read("GloomPit.APP"), expected);
}

TEST(PackappTerminal, TheClosingNoticeStaysReadableAfterTheEnd) {
  Folder dir;
  TmuxSession t(80, 25, dir.path.string());
  Start(t);
  AnswerUpToTheStem(t);
  Literal(t, "al");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitForText("EXIT=0")) << t.Screen();
  // tmux reports that the alternate screen is off, so what the program printed last stays on the
  // normal screen after it exits.
  EXPECT_EQ(t.Format("#{alternate_on}"), "0");
  const std::string after = t.Screen();
  EXPECT_NE(after.find("Thank You, Please Wait While We Process Your VORNaX Application"), std::string::npos)
      << after;
  EXPECT_NE(after.find("Done.. Please Upload It Now To GloomPit - (555) 013-4477"), std::string::npos)
      << after;
  EXPECT_NE(after.find("[NUP] - \"Hollow Fig Breeze\""), std::string::npos) << after;
  EXPECT_EQ(dir.Read("al.APP").size(), 580u);
}

TEST(PackappTerminal, TheBoardsNumberAndPasswordComeFromTheEnvironmentAsPlainGlyphs) {
  Folder dir;
  TmuxSession t(80, 25, dir.path.string());
  // An escape sequence and a bell in a setting show as glyphs; the terminal never gets them.
  Start(t, "PACKAPP_BOARD_PHONE='+1 555 0100' PACKAPP_PASSWORD=$'Night\\e[31mOwl\\a' ");
  AnswerUpToTheStem(t);
  Literal(t, "al");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitForText("EXIT=0")) << t.Screen();
  const std::string after = t.Screen();
  EXPECT_NE(after.find("Done.. Please Upload It Now To GloomPit - +1 555 0100"), std::string::npos)
      << after;
  EXPECT_NE(after.find("[NUP] - \"Night\u2190[31mOwl\u2022\""), std::string::npos) << after;
  // Setting the password replaces the phrase shown when none is given.
  EXPECT_EQ(after.find("Hollow Fig Breeze"), std::string::npos);
}

TEST(PackappTerminal, AStemWithAFolderInItIsRefused) {
  // Both kinds of separator are tried; each must leave the folder and its parent empty.
  for (const std::string stem : {"../x", "..\\x"}) {
    Folder dir;
    std::filesystem::create_directory(dir.path / "inner");
    TmuxSession t(80, 25, (dir.path / "inner").string());
    Start(t);
    AnswerUpToTheStem(t);
    Literal(t, stem);
    t.Keys("Enter");
    ASSERT_TRUE(t.WaitForText("EXIT=0")) << t.Screen();
    const std::string after = t.Screen();
    // The exit status is still 0; only the message tells of the failure.
    EXPECT_NE(after.find("Error creating Application -- halting.."), std::string::npos) << after;
    EXPECT_EQ(after.find("Thank You"), std::string::npos) << after;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"inner"}) << stem;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path / "inner")) << stem;
  }
}

TEST(PackappTerminal, AReadOnlyFolderGivesTheMessageAndStatusZero) {
  Folder dir;
  // Read and search permission for the owner and for others, with no write permission for anyone.
  std::filesystem::permissions(dir.path, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec |
                                             std::filesystem::perms::others_read |
                                             std::filesystem::perms::others_exec);
  TmuxSession t(80, 25, dir.path.string());
  // Root writes anywhere: the program then runs as nobody, for whom the folder is read-only.
  Start(t, geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "");
  AnswerUpToTheStem(t);
  Literal(t, "al");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitForText("EXIT=0")) << t.Screen();
  EXPECT_NE(t.Screen().find("Error creating Application -- halting.."), std::string::npos)
      << t.Screen();
  EXPECT_TRUE(dir.Names().empty());
}

TEST(PackappTerminal, AFileSizeLimitFailsTheWriteAndKeepsTheEarlierFile) {
  Folder dir;
  dir.Write("al.APP", "the earlier application");
  TmuxSession t(80, 25, dir.path.string());
  // ulimit -f counts 512-byte blocks in sh, so the 580-byte record cannot be written in full.
  t.Type("sh -c 'ulimit -f 1; exec " + kProgram + "'; echo EXIT=$?");  // 512 bytes: part way
  ASSERT_TRUE(t.WaitForText("Please type in your REAL Full name.")) << t.Screen();
  AnswerUpToTheStem(t);
  Literal(t, "al");
  t.Keys("Enter");
  // 101 is the status checked here for the failed write, and "Runtime error 101" appears on the
  // screen as well.
  ASSERT_TRUE(t.WaitForText("EXIT=101")) << t.Screen();
  // The report follows the thank-you line at the cursor, so it wraps onto the next row.
  const std::string screen = t.Screen();
  EXPECT_NE(screen.find("Runtime error 101"), std::string::npos) << screen;
  EXPECT_NE(screen.find("at WriteRecord."), std::string::npos) << screen;
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"al.APP"}) << "no short or temporary file";
  // The earlier file is left exactly as it was, with nothing from the attempted write.
  EXPECT_EQ(dir.Read("al.APP"), "the earlier application");
}

TEST(PackappTerminal, EscapeAtAnAnswerAbortsWithoutAFile) {
  Folder dir;
  TmuxSession t(80, 25, dir.path.string());
  Start(t);
  Literal(t, "Half a na");
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitForText("EXIT=0")) << t.Screen();
  EXPECT_NE(t.Screen().find("Half a na -- Aborting"), std::string::npos) << t.Screen();
  EXPECT_TRUE(dir.Names().empty());
}

// A paste far longer than any answer: the answer keeps its first 15 characters, the rest of
// the paste is dropped, and the form goes on.
TEST(PackappTerminal, AHugePasteIntoAnAnswerKeepsItsLength) {
  Folder dir;
  TmuxSession t(80, 25, dir.path.string());
  Start(t);
  std::string paste;
  // 4000 letters cycling a to z, far beyond the 15 characters an answer keeps.
  for (int i = 0; i < 4000; ++i) paste += static_cast<char>('a' + i % 26);
  // Reaching the handle question shows that the characters beyond 15 were dropped and not carried
  // into the next answer.
  t.Paste(paste);
  t.Keys("Enter");
  ExpectQuestion(t, 30, "Type in your handle", ". ");
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitForText("EXIT=0")) << t.Screen();
  EXPECT_TRUE(dir.Names().empty());
}

TEST(PackappTerminal, ASignalEndsTheFormWithoutAFileAndPutsTheTerminalBack) {
  Folder dir;
  TmuxSession t(80, 25, dir.path.string());
  Start(t);
  Literal(t, "Al");
  t.Keys("Enter");
  ExpectQuestion(t, 30, "Type in your handle", ". ");
  ASSERT_TRUE(t.SignalChild(SIGTERM));
  // 143 is 128 + 15, the shell's status for a child ended by SIGTERM.
  ASSERT_TRUE(t.WaitForText("EXIT=143")) << t.Screen();
  EXPECT_EQ(t.Format("#{alternate_on}"), "0");
  // The cursor is shown again and the alternate screen is off, so the terminal is back in its
  // normal state.
  EXPECT_EQ(t.Format("#{cursor_flag}"), "1");
  EXPECT_TRUE(dir.Names().empty());
}

TEST(PackappTerminal, CtrlCIsAKeyTheFormDrops) {
  Folder dir;
  TmuxSession t(80, 25, dir.path.string());
  Start(t);
  Literal(t, "Al");
  // Ctrl-Break empties the key buffer, as on the PC: "Al" must have been read before it comes.
  ASSERT_TRUE(t.WaitUntil([&] { return Glyphs(CellRow(t, 11), 1, 3) == "Al\u2219"; })) << t.Screen();
  t.Keys("C-c");
  Literal(t, "x");
  // The x lands right after "Al", so Ctrl-C added nothing and did not end the program.
  ASSERT_TRUE(t.WaitUntil([&] { return Glyphs(CellRow(t, 11), 1, 4) == "Alx\u2219"; })) << t.Screen();
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitForText("EXIT=0")) << t.Screen();
}

TEST(PackappTerminal, ATinyTerminalShowsANoticeAndTheFormAfterTheResize) {
  Folder dir;
  // 50 by 12 is smaller than 80 by 25, so the program shows a notice naming 80x25 instead of the
  // form.
  TmuxSession t(50, 12, dir.path.string());
  t.Type(kProgram + "; echo EXIT=$?");
  ASSERT_TRUE(t.WaitForText("80x25")) << t.Screen();
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitForText("Please type in your REAL Full name.")) << t.Screen();
  Literal(t, "Al");
  ASSERT_TRUE(t.WaitUntil([&] { return Glyphs(CellRow(t, 11), 1, 3) == "Al\u2219"; })) << t.Screen();
  // Shrunk and grown again in mid-answer: the answer so far comes back with the form.
  t.Resize(40, 10);
  ASSERT_TRUE(t.WaitForText("80x25")) << t.Screen();
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitForText("Please type in your REAL Full name.")) << t.Screen();
  ASSERT_TRUE(t.WaitUntil([&] { return Glyphs(CellRow(t, 11), 1, 3) == "Al\u2219"; })) << t.Screen();
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitForText("EXIT=0")) << t.Screen();
}

}  // namespace
