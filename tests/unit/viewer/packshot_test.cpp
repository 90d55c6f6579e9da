// packshot from the outside: the program built beside this test, run on files and standard
// input. Its dumps must equal what the same bytes do to the device in this process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/device_fixture.h"
#include "kit/text_file.h"

namespace {

using support::DevicePc;

namespace fs = std::filesystem;

fs::path Packshot() { return fs::read_symlink("/proc/self/exe").parent_path() / "packshot"; }

struct Result {
  int status;
  std::string out;
};

// Runs a shell command line, standard output captured (and standard error too when asked).
Result Shell(const std::string& command) {
  Result r{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 65536> buffer;
  size_t got;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), got);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class PackshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Packshot())) GTEST_SKIP() << "packshot is not built beside the tests";
    dir_ = fs::temp_directory_path() / ("packshot_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string File(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  std::string Cmd(const std::string& args) { return "'" + Packshot().string() + "' " + args; }

  fs::path dir_;
};

std::string Dump(DevicePc& pc) {
  std::string out(reinterpret_cast<const char*>(pc.Cell(1, 1)), 4000);
  out += static_cast<char>(pc.Column());
  out += static_cast<char>(pc.Row());
  out += static_cast<char>(pc.con.attribute);
  return out;
}

const std::string kArt =
    "\x1B[0;1;33;44mHI\x1B[0m\r\n\x1B[2C\x1B[31m*\x1B[s\x1B[5;10H#\x1B[u+\r\n\x07\x1B[?7h\x1A SAUCE00 tail\r\n";

TEST_F(PackshotTest, DumpsEqualTheDeviceInThisProcess) {
  const std::string path = File("ART.ANS", kArt);

  DevicePc text;  // the viewer's text rules: the Ctrl-Z ends the data
  auto file = std::make_unique<kit::TextFile>();
  viewer::WriteFileText(text.con, *text.device, *file, path, 0);
  kit::CloseText(text.con, *file, kit::IoCheck::Off);
  Result r = Shell(Cmd("--dump '" + path + "'"));
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.out.size(), 4003u);
  EXPECT_TRUE(r.out == Dump(text));

  DevicePc raw;  // every byte as it stands, the SAUCE after the Ctrl-Z included
  raw.Write(kArt);
  r = Shell(Cmd("--raw --dump '" + path + "'"));
  ASSERT_EQ(r.out.size(), 4003u);
  EXPECT_TRUE(r.out == Dump(raw));
  EXPECT_NE(r.out, Dump(text));

  viewer::WriteClosingLine(raw.con, *raw.device);  // the closing line after the file
  r = Shell(Cmd("--raw --closing --dump '" + path + "'"));
  EXPECT_TRUE(r.out == Dump(raw));

  r = Shell("printf 'ab\\033[1mc' | " + Cmd("--raw --dump -"));
  DevicePc piped;
  piped.Write("ab\x1B[1mc");
  EXPECT_TRUE(r.out == Dump(piped));
}

TEST_F(PackshotTest, PrintsWhatScrolledAwayThenTheScreenLikeCat) {
  std::string lines, expected;
  for (int i = 1; i <= 30; ++i) {
    lines += "line " + std::to_string(i) + "\r\n";
    expected += "line " + std::to_string(i) + "\n";
  }
  const std::string path = File("LINES.TXT", lines);
  Result r = Shell(Cmd("--color=never '" + path + "'"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expected);  // six rows scrolled off, 24 on the screen, the blank last row left out

  r = Shell(Cmd("--screen --color=never '" + path + "'"));
  std::string screen;
  for (int i = 7; i <= 30; ++i) screen += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(r.out, screen + "\n");  // all 25 rows, the last one blank

  // CP437 glyphs come out as UTF-8: a full block and the house of 7Fh.
  r = Shell(Cmd("--raw --color=never '" + File("GLYPHS.ANS", "\xDB\x7F") + "'"));
  EXPECT_EQ(r.out, "\u2588\u2302\n");
}

TEST_F(PackshotTest, ColourFollowsTheUsualSwitches) {
  // ESC[31m on white keeps the intensity: light red, which a 16-colour terminal calls 91.
  const std::string path = File("RED.ANS", "\x1B[31mred");
  EXPECT_EQ(Shell("env -u TMUX -u COLORTERM TERM=xterm " + Cmd("--color=always '" + path + "'")).out, "\x1B[0;91;40mred\x1B[0m\n");
  EXPECT_EQ(Shell("env -u TMUX -u COLORTERM TERM=xterm NO_COLOR=1 " + Cmd("--color=always '" + path + "'")).out,
            "\x1B[0;91;40mred\x1B[0m\n");
  EXPECT_EQ(Shell("env -u TMUX -u COLORTERM TERM=xterm " + Cmd("'" + path + "'")).out, "red\n");  // auto, and not a terminal
  EXPECT_EQ(Shell("env -u TMUX -u COLORTERM TERM=xterm " + Cmd("--color=never '" + path + "'")).out, "red\n");
  EXPECT_NE(Shell("env -u TMUX COLORTERM=truecolor " + Cmd("--color '" + path + "'")).out.find("38;2;255;85;85"), std::string::npos);
}

TEST_F(PackshotTest, BadFilesAndOptions) {
  const std::string missing = (dir_ / "MISSING.ANS").string();
  Result r = Shell(Cmd("'" + missing + "' 2>&1"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "packshot: " + missing + ": no such file\n");

  r = Shell(Cmd("'" + dir_.string() + "' 2>&1"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(dir_.string()), std::string::npos);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);

  EXPECT_EQ(Shell(Cmd("--bogus x 2>/dev/null")).status, 2);
  EXPECT_EQ(Shell(Cmd("2>/dev/null")).status, 2);
  EXPECT_EQ(Shell(Cmd("--color=sometimes x 2>/dev/null")).status, 2);
  r = Shell(Cmd("--help"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Usage: packshot", 0), 0u);
  r = Shell(Cmd("--version"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("packshot ", 0), 0u);
}

}  // namespace
