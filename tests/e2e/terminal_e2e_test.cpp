// How the full-screen programs treat the terminal they run in: what is left over when they end,
// terminals too small, too narrow or too dumb, job control.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "screen_cells.h"
#include "tmux_session.h"

namespace {

using e2e::TmuxSession;
using namespace std::chrono_literals;

const std::string kPackinfo = std::string(PACK_BIN_DIR) + "/packinfo";
const std::string kPrompt = "Hit ANY key to continue..";
const std::string kRule80 = e2e::Repeat("\u2500", 80);

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

void StartPackinfo(TmuxSession& t) {
  t.Type(kPackinfo + "; echo EXIT=$?");
  ASSERT_TRUE(t.WaitForText(kPrompt)) << t.Screen();
}

bool InCookedMode(TmuxSession& t) {
  t.Type("stty -a | tr ' ;' '\\n\\n' | grep -qx -e -icanon -e -echo && echo MODE-RAW || echo MODE-COOKED");
  t.WaitUntil([&] { return t.Screen().find("\nMODE-") != std::string::npos; });
  return t.Screen().find("\nMODE-COOKED") != std::string::npos;
}

// A paste that the program does not read to its end must not reach the shell afterwards.
TEST(Terminal, InputLeftOverAtTheEndIsThrownAway) {
  TmuxSession t(80, 25, "/tmp");
  StartPackinfo(t);
  std::string paste(20000, 'a');
  paste += "\necho LEAK''ED\n";
  t.Paste(paste);
  ASSERT_TRUE(t.WaitForText("EXIT=0")) << t.Screen();
  std::this_thread::sleep_for(500ms);  // time for any of the paste to reach the shell
  t.Type("echo DONE");
  ASSERT_TRUE(t.WaitForText("\nDONE")) << t.Screen();
  const std::string screen = t.Screen();
  EXPECT_EQ(screen.find("LEAKED"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("aaaa"), std::string::npos) << screen;
}

// A key pressed while the terminal is too small must not turn a page the user never saw.
TEST(Terminal, KeysWhileTooSmallAreDropped) {
  TmuxSession t(60, 20, "/tmp");
  t.Type(kPackinfo + "; echo EXIT=$?");
  ASSERT_TRUE(t.WaitForText("80x25")) << t.Screen();
  t.Keys("x");
  t.Keys("y");
  std::this_thread::sleep_for(200ms);
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitForText(kPrompt)) << t.Screen();
  std::this_thread::sleep_for(200ms);
  // Still page 1: page 2 has rules on rows 6 and 17.
  EXPECT_NE(t.Row(6).rfind(kRule80, 0), 0u) << t.Screen();
  EXPECT_NE(t.Row(17).rfind(kRule80, 0), 0u) << t.Screen();
  t.Keys("a");
  t.Keys("b");
  EXPECT_FALSE(t.WaitForText("EXIT=0", 500ms)) << "two keys ended a three-page program";
  t.Keys("c");
  EXPECT_TRUE(t.WaitForText("EXIT=0")) << t.Screen();
}

// Someone who cannot enlarge the terminal has a way out: Ctrl-C under the notice ends each
// program, also the two that read Ctrl-C as a key, with the terminal put back.
TEST(Terminal, CtrlCUnderTheNoticeEndsEveryProgram) {
  for (const std::string name : {"packview", "packapp", "packinfo"}) {
    TmuxSession t(60, 20, "/tmp");
    t.Type(std::string(PACK_BIN_DIR) + "/" + name + "; echo EXIT=$?");
    ASSERT_TRUE(t.WaitForText("Ctrl-C ends")) << name << "\n" << t.Screen();
    t.Keys("C-c");
    EXPECT_TRUE(t.WaitForText("EXIT=130")) << name << "\n" << t.Screen();
    EXPECT_TRUE(InCookedMode(t)) << name;
  }
}

// In a terminal narrower than the notice, the sizes that tell the user what to do still show.
TEST(Terminal, TooSmallNoticeKeepsItsSizesInATinyTerminal) {
  TmuxSession t(20, 5, "/tmp");
  t.Type(kPackinfo + "; echo EXIT=$?");
  ASSERT_TRUE(t.WaitForText("too small")) << t.Screen();
  EXPECT_TRUE(t.WaitForText("80x25", 1s)) << t.Screen();
  EXPECT_TRUE(t.WaitForText("20x5", 1s)) << t.Screen();
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitForText(kPrompt)) << t.Screen();
  kill(t.ChildPid(), SIGTERM);
  EXPECT_TRUE(t.WaitForText("EXIT=143")) << t.Screen();
}

// The last page handed back to a terminal narrower than 80 columns: every row cut, none wrapped.
TEST(Terminal, LastPageInANarrowTerminalIsCutToItsWidth) {
  TmuxSession t(80, 25, "/tmp");
  StartPackinfo(t);
  t.Keys("x");
  t.Keys("x");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Row(1).rfind(kRule80, 0) == 0; })) << t.Screen();
  t.Resize(60, 25);
  ASSERT_TRUE(t.WaitForText("80x25")) << t.Screen();
  ASSERT_TRUE(t.SignalChild(SIGTERM));
  ASSERT_TRUE(t.WaitForText("EXIT=143")) << t.Screen();
  const std::string rule60 = e2e::Repeat("\u2500", 60);
  const std::string screen = t.Screen();
  // Page 3 has four rules across the screen (the first scrolls away above the shell's lines);
  // wrapped, each would leave a 20-cell stub below.
  EXPECT_GE(Count(screen, rule60), 3u) << screen;
  for (const std::string& row : t.Rows()) {
    const bool stub = row.rfind("\u2500", 0) == 0 && row.find_first_not_of("\u2500 ") == std::string::npos &&
                      row.rfind(rule60, 0) != 0;
    EXPECT_FALSE(stub) << "a wrapped rule: " << row;
  }
}

// The command line is answered before any look at the terminal: --help and --version print and
// end with 0, anything else is refused in one line with 2, and nothing starts full-screen.
TEST(Terminal, EveryProgramAnswersHelpAndVersionAndRefusesOtherArguments) {
  for (const std::string name : {"packview", "packapp", "packinfo"}) {
    const std::string program = std::string(PACK_BIN_DIR) + "/" + name;
    int status = -1;
    const std::string help = e2e::Run(program + " --help </dev/null 2>&1", &status);
    EXPECT_EQ(status, 0) << name;
    EXPECT_EQ(help.rfind("Usage: " + name + "\n", 0), 0u) << help;
    EXPECT_NE(help.find("--version"), std::string::npos) << help;
    const std::string version = e2e::Run(program + " --version </dev/null 2>&1", &status);
    EXPECT_EQ(status, 0) << name;
    EXPECT_EQ(version.rfind(name + " ", 0), 0u) << version;
    EXPECT_EQ(Count(version, "\n"), 1u) << version;
    for (const char* other : {"x", "-h", "--", "--help=1", "'--help x'"}) {
      const std::string out = e2e::Run(program + " " + other + " </dev/null 2>/dev/null", &status);
      EXPECT_EQ(status, 2) << name << " " << other;
      EXPECT_TRUE(out.empty()) << out;
      const std::string err = e2e::Run(program + " " + other + " </dev/null 2>&1 >/dev/null", &status);
      EXPECT_EQ(Count(err, "\n"), 1u) << name << " " << other << ": " << err;
    }
    // Any other argument beside --help is refused too.
    e2e::Run(program + " --help x </dev/null >/dev/null 2>&1", &status);
    EXPECT_EQ(status, 2) << name;
  }
}

struct DumbCase {
  const char* name;
  const char* prefix;
};

void PrintTo(const DumbCase& c, std::ostream* os) { *os << c.name; }

class DumbTerminal : public ::testing::TestWithParam<DumbCase> {};

TEST_P(DumbTerminal, FullScreenProgramRefusesWithOneLine) {
  TmuxSession t(80, 25, "/tmp");
  const std::string err = "/tmp/pack-e2e-err-" + std::to_string(getpid());
  t.Type(std::string(GetParam().prefix) + kPackinfo + " 2>" + err + "; echo EXIT=$?; sed 's/^/ERR:/' " + err +
         "; rm -f " + err + "; echo ALL''DONE");
  ASSERT_TRUE(t.WaitForText("ALLDONE")) << t.Screen();
  const std::string screen = t.Screen();
  EXPECT_NE(screen.find("EXIT=1"), std::string::npos) << screen;
  EXPECT_EQ(Count(screen, "\nERR:"), 1u) << screen;
  EXPECT_NE(screen.find("cursor"), std::string::npos) << screen;
  EXPECT_EQ(screen.find(kPrompt), std::string::npos) << screen;
}

INSTANTIATE_TEST_SUITE_P(Terms, DumbTerminal,
                         ::testing::Values(DumbCase{"Dumb", "TERM=dumb "}, DumbCase{"Empty", "TERM= "},
                                           DumbCase{"Unset", "env -u TERM "}),
                         [](const auto& info) { return std::string(info.param.name); });

// kill -TSTP: the terminal is put back while the program is stopped, and taken up again (the whole
// screen redrawn) when the shell continues it.
TEST(Terminal, StoppedBySignalGivesTheTerminalBackUntilContinued) {
  TmuxSession t(80, 25, "/tmp");
  StartPackinfo(t);
  t.Keys("x");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Row(6).rfind(kRule80, 0) == 0; })) << t.Screen();
  ASSERT_TRUE(t.SignalChild(SIGTSTP));
  ASSERT_TRUE(t.WaitForText("Stopped")) << t.Screen();
  EXPECT_EQ(t.Format("#{alternate_on}"), "0");
  EXPECT_EQ(t.Format("#{mouse_any_flag}"), "0");
  EXPECT_TRUE(InCookedMode(t)) << t.Screen();
  t.Type("clear; fg; echo EXIT=$?");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Format("#{alternate_on}") == "1"; })) << t.Screen();
  ASSERT_TRUE(t.WaitUntil([&] { return t.Row(6).rfind(kRule80, 0) == 0 && t.Row(17).rfind(kRule80, 0) == 0; }))
      << t.Screen();
  EXPECT_EQ(t.Row(24).rfind(kPrompt, 0), 0u) << t.Screen();
  t.Keys("x");
  t.Keys("x");
  EXPECT_TRUE(t.WaitForText("EXIT=0")) << t.Screen();
}

// Mouse reporting stops the user selecting text in the terminal, so only packview, which reads
// the mouse, turns it on, and again after a stop; packapp and packinfo leave the mouse alone.
TEST(Terminal, OnlyAProgramThatReadsTheMouseTakesIt) {
  for (const std::string name : {"packapp", "packinfo"}) {
    TmuxSession t(80, 25, "/tmp");
    t.Type(std::string(PACK_BIN_DIR) + "/" + name + "; echo EXIT=$?");
    ASSERT_TRUE(t.WaitUntil([&] { return t.Format("#{alternate_on}") == "1"; })) << name;
    std::this_thread::sleep_for(500ms);  // packapp's title is sliding in meanwhile
    EXPECT_EQ(t.Format("#{mouse_any_flag}#{mouse_all_flag}#{mouse_sgr_flag}"), "000") << name;
    ASSERT_TRUE(t.SignalChild(SIGTERM));
    EXPECT_TRUE(t.WaitForText("EXIT=143")) << name << "\n" << t.Screen();
  }
  TmuxSession t(80, 25, "/tmp");
  t.Type(std::string(PACK_BIN_DIR) + "/packview; echo EXIT=$?");
  ASSERT_TRUE(t.WaitForText("FILE SPEC")) << t.Screen();
  EXPECT_TRUE(t.WaitUntil([&] { return t.Format("#{mouse_all_flag}#{mouse_sgr_flag}") == "11"; }));
  ASSERT_TRUE(t.SignalChild(SIGTSTP));
  ASSERT_TRUE(t.WaitForText("Stopped")) << t.Screen();
  EXPECT_EQ(t.Format("#{mouse_any_flag}"), "0");
  t.Type("fg; echo EXIT=$?");
  EXPECT_TRUE(t.WaitUntil([&] { return t.Format("#{mouse_all_flag}#{mouse_sgr_flag}") == "11"; }));
  ASSERT_TRUE(t.SignalChild(SIGTERM));
  EXPECT_TRUE(t.WaitForText("EXIT=143")) << t.Screen();
  EXPECT_EQ(t.Format("#{mouse_any_flag}"), "0");
}

// Ctrl-Z typed at the keyboard is the PC's key 1Ah, not a stop.
TEST(Terminal, CtrlZTypedIsAKey) {
  TmuxSession t(80, 25, "/tmp");
  StartPackinfo(t);
  t.Keys("C-z");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Row(6).rfind(kRule80, 0) == 0; })) << t.Screen();
  EXPECT_EQ(t.Screen().find("Stopped"), std::string::npos);
  t.Keys("C-z");
  t.Keys("C-z");
  EXPECT_TRUE(t.WaitForText("EXIT=0")) << t.Screen();
}

}  // namespace
