// packinfo in a real terminal (tmux): pages, keys, colours, and the terminal afterwards.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "screen_cells.h"
#include "tmux_session.h"

namespace {

using e2e::TmuxSession;
using namespace std::chrono_literals;

const std::string kProgram = std::string(PACK_BIN_DIR) + "/packinfo";
const std::string kPrompt = "Hit ANY key to continue..";
// A row counts as a rule only when it starts with all 80 of these box-drawing characters; a
// shorter run does not match.
const std::string kRule80 = e2e::Repeat("\u2500", 80);

// Rows are 1-based. A row past the parsed screen yields an empty vector, so callers' size
// assertions fail instead of indexing out of range.
std::vector<e2e::Cell> ColourRow(TmuxSession& t, int row) {
  auto rows = e2e::ParseScreen(t.ScreenColours());
  return row - 1 < static_cast<int>(rows.size()) ? rows[row - 1] : std::vector<e2e::Cell>();
}

bool RowIsRule(TmuxSession& t, int row) { return t.Row(row).rfind(kRule80, 0) == 0; }

// Each of the 80 cells must be dark grey on black. A background of -1 (the terminal default) and
// one of 0 both count as black.
void ExpectRuleColour(TmuxSession& t, int row) {
  auto cells = ColourRow(t, row);
  ASSERT_GE(cells.size(), 80u) << "row " << row;
  for (int c = 0; c < 80; ++c) {
    EXPECT_EQ(cells[c].fg, e2e::kDarkGrey) << "row " << row << " column " << c + 1;
    EXPECT_TRUE(cells[c].bg == -1 || cells[c].bg == 0) << "row " << row << " column " << c + 1;
  }
}

// Starts packinfo in a fresh 80x25 terminal and waits for its first prompt.
void Start(TmuxSession& t) {
  // Appending the echo makes the shell print the exit status, which later waits look for, such as
  // "EXIT=0".
  t.Type(kProgram + "; echo EXIT=$?");
  ASSERT_TRUE(t.WaitForText(kPrompt)) << t.Screen();
}

TEST(PackinfoTerminal, ThreePagesThenTheTerminalIsBack) {
  TmuxSession t(80, 25, "/tmp");
  Start(t);
  // alternate_on is "1" while the program draws on the alternate screen.
  EXPECT_EQ(t.Format("#{alternate_on}"), "1");

  // Page 1: the prompt on row 24, A and Y in dark grey, the rest light grey.
  auto prompt = ColourRow(t, 24);
  ASSERT_GE(prompt.size(), kPrompt.size());
  EXPECT_EQ(e2e::Text(prompt).substr(0, kPrompt.size()), kPrompt);
  for (size_t i = 0; i < kPrompt.size(); ++i) {
    // Counting from 0, "Hit ANY" puts H at 0, the space at 3, A at 4, N at 5 and Y at 6.
    const bool dark = i == 4 || i == 6;  // the A and the Y of ANY
    if (kPrompt[i] == ' ') continue;
    EXPECT_EQ(prompt[i].fg, dark ? e2e::kDarkGrey : e2e::kLightGrey) << "prompt column " << i + 1;
  }

  // An arrow key turns to page 2: rules on rows 6 and 17.
  t.Keys("Right");
  // Key handling is asynchronous, so the screen is polled until both rules appear. On a timeout
  // the current screen is dumped.
  ASSERT_TRUE(t.WaitUntil([&] { return RowIsRule(t, 6) && RowIsRule(t, 17); })) << t.Screen();
  ExpectRuleColour(t, 6);
  ExpectRuleColour(t, 17);
  EXPECT_EQ(t.Row(24).rfind(kPrompt, 0), 0u);

  // The next key turns to page 3: rules on rows 1, 13, 20 and 22.
  t.Keys("x");
  ASSERT_TRUE(t.WaitUntil([&] {
    return RowIsRule(t, 1) && RowIsRule(t, 13) && RowIsRule(t, 20) && RowIsRule(t, 22);
  })) << t.Screen();
  for (int row : {1, 13, 20, 22}) ExpectRuleColour(t, row);
  // Page 3 is captured while still on the alternate screen so it can be compared with what the
  // normal screen shows after exit.
  const std::string page3 = t.Screen();

  // The next key ends the program with status 0.
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitForText("EXIT=0")) << t.Screen();
  // After exit the alternate screen must be off, every mouse-reporting mode off and the cursor
  // visible.
  EXPECT_EQ(t.Format("#{alternate_on}"), "0");
  EXPECT_EQ(t.Format("#{mouse_any_flag}#{mouse_sgr_flag}#{mouse_all_flag}"), "000");
  EXPECT_EQ(t.Format("#{cursor_flag}"), "1");

  // The third page stays readable on the normal screen, its rules intact.
  const std::string after = t.Screen();
  size_t rules = 0;
  // Searching again from at + 1 counts each occurrence, so all four rules of page 3 must be back
  // on the normal screen.
  for (size_t at = after.find(kRule80); at != std::string::npos; at = after.find(kRule80, at + 1))
    ++rules;
  EXPECT_EQ(rules, 4u) << after;
  // A line of page 3's text comes back too.
  std::string someText;
  // A line qualifies if it holds something besides spaces and rule characters and also appears on
  // page 3. The size limit of more than 20 bytes rules out short chance matches.
  for (auto& line : t.Rows())
    if (line.find_first_not_of(" \u2500") != std::string::npos && page3.find(line) != std::string::npos &&
        line.size() > 20) {
      someText = line;
      break;
    }
  EXPECT_FALSE(someText.empty()) << after;

  // Cooked mode: the shell's own commands run and the tty echoes and edits lines.
  t.Type("stty -a | tr ' ;' '\\n\\n' | grep -qx -e -icanon -e -echo && echo RAW || echo COOKED");
  // The leading newline skips the echoed command line, where RAW and COOKED follow a space. Only
  // the command's output, at the start of a line, matches.
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().find("\nCOOKED") != std::string::npos ||
                                       t.Screen().find("\nRAW") != std::string::npos; }));
  EXPECT_NE(t.Screen().find("\nCOOKED"), std::string::npos) << t.Screen();
}

TEST(PackinfoTerminal, CtrlCShowsCaretCAndEndsWith255) {
  TmuxSession t(80, 25, "/tmp");
  Start(t);
  t.Keys("C-c");
  ASSERT_TRUE(t.WaitForText("EXIT=255")) << t.Screen();
  EXPECT_NE(t.Screen().find("^C"), std::string::npos) << t.Screen();
  EXPECT_EQ(t.Format("#{alternate_on}"), "0");
}

TEST(PackinfoTerminal, SmallTerminalShowsANoticeUntilResized) {
  TmuxSession t(60, 20, "/tmp");
  t.Type(kProgram + "; echo EXIT=$?");
  ASSERT_TRUE(t.WaitForText("80x25")) << t.Screen();
  EXPECT_EQ(t.Screen().find(kPrompt), std::string::npos);
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitForText(kPrompt)) << t.Screen();
  EXPECT_EQ(t.Row(24).rfind(kPrompt, 0), 0u) << t.Screen();
  // After the resize, three keys turn to page 2, then page 3, then end the program.
  t.Keys("a");
  t.Keys("b");
  t.Keys("c");
  EXPECT_TRUE(t.WaitForText("EXIT=0")) << t.Screen();
}

struct SignalCase {
  int signal;
  const char* name;
};

// This lets gtest print failing cases as "SIGTERM" and so on rather than as raw bytes.
void PrintTo(const SignalCase& c, std::ostream* os) { *os << "SIG" << c.name; }

class PackinfoSignals : public ::testing::TestWithParam<SignalCase> {};

TEST_P(PackinfoSignals, EndTheProgramAndPutTheTerminalBack) {
  TmuxSession t(80, 25, "/tmp");
  Start(t);
  ASSERT_TRUE(t.SignalChild(GetParam().signal));
  // The shell reports death by a signal as 128 plus its number, for example 128 + 15 = 143 for
  // SIGTERM.
  ASSERT_TRUE(t.WaitForText("EXIT=" + std::to_string(128 + GetParam().signal))) << t.Screen();
  EXPECT_EQ(t.Format("#{alternate_on}"), "0");
  EXPECT_EQ(t.Format("#{mouse_any_flag}"), "0");
  EXPECT_EQ(t.Format("#{cursor_flag}"), "1");
}

INSTANTIATE_TEST_SUITE_P(Signals, PackinfoSignals,
                         ::testing::Values(SignalCase{SIGTERM, "TERM"}, SignalCase{SIGHUP, "HUP"},
                                           SignalCase{SIGINT, "INT"}, SignalCase{SIGQUIT, "QUIT"},
                                           SignalCase{SIGUSR1, "USR1"}, SignalCase{SIGUSR2, "USR2"},
                                           SignalCase{SIGALRM, "ALRM"}, SignalCase{SIGPIPE, "PIPE"},
                                           SignalCase{SIGVTALRM, "VTALRM"}, SignalCase{SIGPROF, "PROF"},
                                           SignalCase{SIGXCPU, "XCPU"}, SignalCase{SIGPOLL, "POLL"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PackinfoTerminal, EndsPromptlyWhenTheTerminalCloses) {
  auto t = std::make_unique<TmuxSession>(80, 25, "/tmp");
  Start(*t);
  // The pid is read before Kill, while the session can still report it.
  const int pid = t->ChildPid();
  ASSERT_GT(pid, 0);
  t->Kill();  // the terminal goes away under the program
  bool gone = false;
  // 100 polls of 20 ms each give the 2 s limit named in the failure message.
  for (int i = 0; i < 100 && !gone; ++i) {
    // Signal 0 sends nothing. kill returns nonzero once the process no longer exists.
    gone = kill(pid, 0) != 0;
    if (!gone) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(gone) << "packinfo still runs 2 s after its terminal closed";
  // This keeps a hung packinfo from outliving the test.
  if (!gone) kill(pid, SIGKILL);
}

TEST(PackinfoTerminal, WithoutATerminalSaysSoOnStderrAndEndsWith1) {
  int status = -1;
  const std::string err =
      e2e::Run(kProgram + " </dev/null 2>&1 >/dev/null", &status);
  EXPECT_EQ(status, 1);
  ASSERT_FALSE(err.empty());
  // The only newline must be the last byte, so the message is exactly one line.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
}

}  // namespace
