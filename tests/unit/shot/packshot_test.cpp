// packshot from the outside: the program built beside this test, run on files and standard
// input. Its dumps must equal what the same bytes do to the device in this process.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "packshot_run.h"
#include "support/device_fixture.h"
#include "viewer/file_display.h"
#include "kit/text_file.h"

namespace {

using namespace shot_test;
using support::DevicePc;

class PackshotTest : public PackshotFixture {};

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

// What packshot said on standard error, how many lines, and its status.
struct Complaint {
  int status;
  std::string err;
  long lines;
};

class PackshotFailures : public PackshotTest {
 protected:
  Complaint Run(const std::string& command) {
    const std::string errFile = (dir_ / "stderr.txt").string();
    const Result r = Shell(command + " 2>'" + errFile + "'");
    std::ifstream in(errFile, std::ios::binary);
    std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Complaint{r.status, err, std::count(err.begin(), err.end(), '\n')};
  }
};

// A part of this process's memory as a file that reads one page and then fails: /proc's mem
// file, opened here and placed at a page followed by a hole, given to packshot as its standard
// input. Nothing is faked: the kernel's own read fails with EIO at the hole.
struct PageThenHole {
  int fd = -1;
  void* page = nullptr;
  explicit PageThenHole(char fill) {
    const long size = sysconf(_SC_PAGESIZE);
    void* area = mmap(nullptr, static_cast<size_t>(size) * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) return;
    page = area;
    std::memset(page, fill, static_cast<size_t>(size));
    munmap(static_cast<char*>(area) + size, static_cast<size_t>(size));
    fd = open("/proc/self/mem", O_RDONLY);  // inherited by the shell and packshot
    if (fd >= 0) lseek(fd, static_cast<off_t>(reinterpret_cast<uintptr_t>(page)), SEEK_SET);
  }
  ~PageThenHole() {
    if (fd >= 0) close(fd);
    if (page) munmap(page, static_cast<size_t>(sysconf(_SC_PAGESIZE)));
  }
};

// Every way a run can fail ends with one line on standard error and status 1, never an abort.
TEST_F(PackshotFailures, EveryFailureIsOneLineAndStatus1) {
  const std::string art = File("ART.ANS", kArt);
  PageThenHole partWay('x');
  ASSERT_GE(partWay.fd, 0);
  {  // the file is what it claims: one page, then a read error
    const off_t at = lseek(partWay.fd, 0, SEEK_CUR);
    std::string buffer(3 * 4096, '\0');
    const long pageSize = sysconf(_SC_PAGESIZE);
    ASSERT_EQ(pread(partWay.fd, buffer.data(), buffer.size(), at), pageSize);
    EXPECT_EQ(buffer[0], 'x');
    errno = 0;
    ASSERT_EQ(pread(partWay.fd, buffer.data(), buffer.size(), at + pageSize), -1);
    EXPECT_EQ(errno, EIO);
  }
  const std::string fromMemory = "<&" + std::to_string(partWay.fd);
  const std::string cases[] = {
      Cmd("'" + dir_.string() + "'"),                       // a directory
      Cmd("/proc/self/mem"),                                 // the first read fails
      Cmd("--raw /proc/self/mem"),
      Cmd("- " + fromMemory),                                // a page read, then the read fails
      Cmd("--raw - " + fromMemory),
      Cmd("- <&-"),                                          // standard input closed
      Cmd("'" + art + "' >/dev/full"),                       // a full disk
      Cmd("--dump '" + art + "' >/dev/full"),
      Cmd("--help >/dev/full"),
      Cmd("--version >/dev/full"),
      // a pipe whose reader has gone, SIGPIPE ignored (the input comes late, so it has gone)
      "(trap '' PIPE; (sleep 0.3; cat '" + art + "') | (" + Cmd("-") + "; echo $? >'" + (dir_ / "st").string() +
          "') | (exec 0<&-; sleep 0.6); exit $(cat '" + (dir_ / "st").string() + "'))",
  };
  for (const std::string& command : cases) {
    const Complaint c = Run(command);
    EXPECT_EQ(c.status, 1) << command << "\n" << c.err;
    EXPECT_EQ(c.lines, 1) << command << "\n" << c.err;
    EXPECT_EQ(c.err.rfind("packshot: ", 0), 0u) << command << "\n" << c.err;
  }
  // A failed read is told in the system's words, not as a DOS error number.
  for (const std::string& command : {Cmd("/proc/self/mem"), Cmd("--raw - " + fromMemory)}) {
    const Complaint c = Run(command);
    EXPECT_NE(c.err.find(": read error: Input/output error\n"), std::string::npos) << command << "\n" << c.err;
  }
}

// FILE as a filter like cat takes it: a path of this system as it stands, a FIFO opened once,
// standard input read from where it stands.
TEST_F(PackshotTest, ReadsWhatItIsGivenAsItStands) {
  // A backslash is part of the name, not a directory separator.
  std::filesystem::create_directories(dir_ / "A");
  File("A\\B.ANS", "back");
  File("A/B.ANS", "slash");
  Result r = Shell("cd '" + dir_.string() + "' && " + Cmd("--color=never 'A\\B.ANS'"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "back\n");

  // A name differing in case is another name.
  EXPECT_EQ(Shell("cd '" + dir_.string() + "' && " + Cmd("a/b.ans 2>/dev/null")).status, 1);

  // Standard input from where it stands: the first five bytes were taken by someone else.
  const std::string lines = File("LINES.TXT", "12345first\r\nsecond\r\n");
  r = Shell("{ dd bs=5 count=1 of=/dev/null 2>/dev/null; " + Cmd("--color=never -") + "; } <'" + lines + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "first\nsecond\n");

  // A FIFO in text mode: opened once, everything its writer wrote shown, no hang.
  const std::string fifo = (dir_ / "FIFO.ANS").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  r = Shell("(printf 'one\\r\\ntwo\\r\\n' >'" + fifo + "' &); timeout 5 " + Cmd("--color=never '" + fifo + "'"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "one\ntwo\n");
}

// Nothing from the command line reaches the terminal raw in a message.
TEST_F(PackshotTest, ControlBytesInMessagesAreShownEscaped) {
  for (const std::string& args : {std::string("$'\\033]2;owned\\a.ans'"), std::string("$'--\\033[2J'"),
                                  std::string("$'--color=\\033[2J'"), std::string("one $'\\033c'")}) {
    const Result r = Shell("bash -c \"" + Cmd(args) + " 2>&1\"");
    EXPECT_NE(r.status, 0) << args;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << args << ": " << r.out;
    EXPECT_NE(r.out.find("\\x1b"), std::string::npos) << args << ": " << r.out;
    EXPECT_EQ(r.out.find('\a'), std::string::npos) << args;
  }
}

TEST_F(PackshotTest, TwoHundredFiftySixColoursWhereTheTerminalSaysNoMore) {
  const std::string path = File("RED.ANS", "\x1B[31mred");
  const std::string out =
      Shell("env -u TMUX -u COLORTERM TERM=xterm-256color " + Cmd("--color=always '" + path + "'")).out;
  EXPECT_NE(out.find("38;5;203"), std::string::npos) << out;  // the nearest of 256 to FF5555
  EXPECT_EQ(out.find("38;2;"), std::string::npos) << out;
}

}  // namespace

namespace {

// Art with Unix line ends: by default packshot shows it as packview does, as its CR LF twin, in
// the printed text, the dump and the picture; --newline=pc shows the PC's staircase, and
// --newline=unix takes LF as the line end even in a file with CRs.
TEST_F(PackshotTest, UnixLineEndsFollowTheNewlineRule) {
  std::string crlf, lf;
  for (int row = 0; row < 30; ++row) {  // more than a screen, so rows scroll off
    const std::string line = "\x1B[" + std::to_string(31 + row % 7) + "mrow " + std::to_string(row) + "\xDB\xB1";
    crlf += line + "\r\n";
    lf += line + "\n";
  }
  const std::string twin = File("TWIN.ANS", crlf), unixFile = File("UNIX.ANS", lf);
  const std::string mixed = File("MIXED.ANS", "A\nB\r\n");
  for (const std::string mode : {"--color=never", "--dump", "--png OUT.png"}) {
    const auto shot = [&](const std::string& options, const std::string& file) {
      const std::string png = (dir_ / "OUT.png").string();
      std::filesystem::remove(png);
      std::string args = mode == "--png OUT.png" ? "--png '" + png + "'" : mode;
      const Result r = Shell(Cmd(options + " " + args + " '" + file + "'"));
      EXPECT_EQ(r.status, 0) << options << " " << mode;
      return mode == "--png OUT.png" ? ReadAll(png) : r.out;
    };
    const std::string expected = shot("", twin);
    ASSERT_FALSE(expected.empty()) << mode;
    EXPECT_TRUE(shot("", unixFile) == expected) << mode;
    EXPECT_TRUE(shot("--newline=auto", unixFile) == expected) << mode;
    EXPECT_TRUE(shot("--newline=unix", unixFile) == expected) << mode;
    EXPECT_FALSE(shot("--newline=pc", unixFile) == expected) << mode;
    EXPECT_TRUE(shot("--newline=pc", twin) == expected) << mode;
    EXPECT_TRUE(shot("", mixed) == shot("--newline=pc", mixed)) << mode;
    EXPECT_FALSE(shot("--newline=unix", mixed) == shot("--newline=pc", mixed)) << mode;
  }
  // The staircase, in words: a lone LF keeps the column under the PC's rule.
  EXPECT_EQ(Shell(Cmd("--screen --color=never --newline=pc '" + mixed + "'")).out.substr(0, 5), "A\n B\n");
  for (const char* bad : {"--newline=dos", "--newline=", "--newline=pc --raw", "--newline=unix --sauce"}) {
    EXPECT_EQ(Shell(Cmd(std::string(bad) + " '" + twin + "' 2>/dev/null")).status, 2) << bad;
  }
  EXPECT_NE(Shell(Cmd("--help")).out.find("--newline=RULE"), std::string::npos);
}

}  // namespace
