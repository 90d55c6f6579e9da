// The terminal host on a pseudo-terminal: the test holds the terminal's side (the master).
#include "host/terminal_host.h"
#include "host/run_on_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <functional>
#include <new>
#include <stdexcept>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "pc/power_on.h"
#include "pc/program_end.h"
#include "pc/regs.h"

namespace {

class TerminalHostTest : public ::testing::Test {
 protected:
  void Open(int columns = 80, int rows = 25) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    tcgetattr(slave_, &before_);
    host_ = std::make_unique<host::TerminalHost>(slave_, slave_);
    m_ = std::make_unique<pc::Machine>();
    pc::PowerOn(*m_, pc::Adapter::Vga, host_.get());
  }
  void TearDown() override {
    host_.reset();
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the host wrote to the terminal so far.
  std::string Screen() {
    char buf[65536];
    ssize_t n;
    while ((n = read(master_, buf, sizeof buf)) > 0) written_.append(buf, static_cast<size_t>(n));
    return written_;
  }
  // Lets the host read what was typed (several calls: a read may end early).
  void Settle() {
    for (int i = 0; i < 5; ++i) host_->Service(*m_, 10);
  }
  std::vector<uint16_t> TakeKeys() {
    std::vector<uint16_t> keys;
    while (!pc::KeyBufferEmpty(*m_)) keys.push_back(pc::KeyBufferTake(*m_));
    return keys;
  }

  int master_ = -1, slave_ = -1;
  termios before_{};
  std::unique_ptr<host::TerminalHost> host_;
  std::unique_ptr<pc::Machine> m_;
  std::string written_;
};

TEST_F(TerminalHostTest, KeysArriveInOrderBeyondTheBiosBuffer) {
  Open();
  Type("abcdefghijklmnopqrstuvwxyz\x1b[A");
  Settle();
  std::vector<uint16_t> keys = TakeKeys();
  EXPECT_EQ(keys.size(), 15u);  // the BIOS buffer holds 15; the host keeps the rest
  Settle();
  for (uint16_t k : TakeKeys()) keys.push_back(k);
  ASSERT_EQ(keys.size(), 27u);
  for (int i = 0; i < 26; ++i) EXPECT_EQ(keys[i] & 0xFF, 'a' + i);
  EXPECT_EQ(keys[26], 0x4800);

  Type("xyz\x03");  // Ctrl-C is Ctrl-Break: the keys before it are gone
  Settle();
  EXPECT_TRUE(m_->breakPending);
  EXPECT_EQ(TakeKeys(), std::vector<uint16_t>{0x0000});
}

TEST_F(TerminalHostTest, MouseMovesBecomePointerDeltas) {
  Open();
  m_->mouse.x = 320;
  m_->mouse.y = 96;
  const int x = m_->mouse.x, y = m_->mouse.y;
  Type("\x1b[<35;10;5M");  // the first report only fixes where the real mouse is
  Settle();
  EXPECT_EQ(m_->mouse.x, x);
  EXPECT_EQ(m_->mouse.y, y);
  Type("\x1b[<35;12;4M");
  Settle();
  EXPECT_EQ(m_->mouse.x, x + 16);
  EXPECT_EQ(m_->mouse.y, y - 8);
  Type("\x1b[<0;12;4M");
  Settle();
  EXPECT_EQ(m_->mouse.buttons, 1);
  EXPECT_EQ(m_->mouse.presses[0], 1);
  Type("\x1b[<0;12;4m\x1b[<2;12;4M");
  Settle();
  EXPECT_EQ(m_->mouse.buttons, 2);
  EXPECT_EQ(m_->mouse.presses[1], 1);
}

// Reporting takes the mouse from the user's terminal (no more selecting text), so it goes on
// only once the program reads the pointer or its buttons.
TEST_F(TerminalHostTest, MouseReportingGoesOnOnlyOnceTheProgramReadsTheMouse) {
  Open();
  pc::InstallMouseDriver(*m_);
  pc::Regs r{};
  r.ax(0);  // a reset is no read: packapp resets the driver and never reads it
  pc::Int33(*m_, r);
  for (int i = 0; i < 3; ++i) host_->Service(*m_, 5);
  for (const char* mode : {"\x1b[?1000h", "\x1b[?1003h", "\x1b[?1006h"})
    EXPECT_EQ(Screen().find(mode), std::string::npos) << mode + 1;
  for (const uint16_t function : {3, 5}) {
    m_->mouse.read = false;
    host_.reset();
    written_.clear();
    Screen();
    host_ = std::make_unique<host::TerminalHost>(slave_, slave_);
    m_->host = host_.get();
    written_.clear();
    r = pc::Regs{};
    r.ax(function);
    pc::Int33(*m_, r);
    for (int i = 0; i < 3; ++i) host_->Service(*m_, 5);
    const std::string shown = Screen();
    for (const char* mode : {"\x1b[?1000h", "\x1b[?1003h", "\x1b[?1006h"})
      EXPECT_NE(shown.find(mode), std::string::npos) << "function " << function << ": " << mode + 1;
  }
}

TEST_F(TerminalHostTest, LoneEscapeArrivesPromptly) {
  Open();
  Type("\x1b");
  const auto start = std::chrono::steady_clock::now();
  while (pc::KeyBufferEmpty(*m_) && std::chrono::steady_clock::now() - start < std::chrono::seconds(2))
    host_->Service(*m_, 1000);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(TakeKeys(), std::vector<uint16_t>{0x011B});
  EXPECT_GE(ms.count(), 20);
  EXPECT_LT(ms.count(), 200);
}

TEST_F(TerminalHostTest, LeavingPutsTheTerminalBackAndKeepsTheLastPage) {
  Open();
  host_->Service(*m_, 1);
  const std::string entered = Screen();
  for (const char* mode : {"\x1b[?1049h", "\x1b[?7l"})
    EXPECT_NE(entered.find(mode), std::string::npos) << mode + 1;
  termios raw{};
  tcgetattr(slave_, &raw);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);

  uint8_t* cells = pc::SegmentBytes(*m_, pc::kColourSegment);
  cells[160] = 'O';
  cells[162] = 'K';
  m_->low[pc::kBdaCursorPos + 1] = 2;  // cursor on row 3
  host_->Leave(m_.get());
  const std::string all = Screen();
  const std::string after = all.substr(entered.size());
  size_t at = 0;
  for (const char* mode : {"\x1b[?1006l", "\x1b[?1003l", "\x1b[?7h", "\x1b[0 q", "\x1b[?25h", "\x1b[?1049l",
                           "\r\n", "OK\x1b[0m\r\n"}) {
    const size_t found = after.find(mode, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << mode + 1;
    at = found;
  }
  termios back{};
  tcgetattr(slave_, &back);
  EXPECT_EQ(back.c_lflag, before_.c_lflag);
  EXPECT_EQ(back.c_iflag, before_.c_iflag);
  EXPECT_EQ(back.c_oflag, before_.c_oflag);
}

TEST_F(TerminalHostTest, EndOfInputEndsTheProgram) {
  Open();
  close(master_);
  master_ = -1;
  const auto start = std::chrono::steady_clock::now();
  int code = 0;
  try {
    for (int i = 0; i < 100; ++i) host_->Service(*m_, 2000);
  } catch (const pc::ProgramEnd& end) {
    code = end.code;
  }
  EXPECT_EQ(code, 129);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST_F(TerminalHostTest, SmallTerminalShowsANoticeUntilResized) {
  Open(60, 20);
  const char* text = "Hello";
  uint8_t* cells = pc::SegmentBytes(*m_, pc::kColourSegment);
  for (int i = 0; text[i]; ++i) cells[i * 2] = static_cast<uint8_t>(text[i]);
  host_->Service(*m_, 1);
  std::string shown = Screen();
  EXPECT_NE(shown.find("80x25"), std::string::npos);
  EXPECT_NE(shown.find("60x20"), std::string::npos);
  EXPECT_EQ(shown.find("Hello"), std::string::npos);

  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  ioctl(master_, TIOCSWINSZ, &ws);
  raise(SIGWINCH);
  host_->Service(*m_, 1);
  shown = Screen();
  EXPECT_NE(shown.find("Hello"), std::string::npos);
}

TEST_F(TerminalHostTest, TerminatingSignalEndsTheProgram) {
  Open();
  raise(SIGTERM);
  int code = 0;
  try {
    host_->Service(*m_, 100);
  } catch (const pc::ProgramEnd& end) {
    code = end.code;
  }
  EXPECT_EQ(code, 128 + SIGTERM);
}

TEST_F(TerminalHostTest, KeysBeyondTheHostsQueueAreDroppedWithABeep) {
  Open();
  const size_t typed = host::TerminalHost::kMaxPendingKeys + 2000;
  std::string chunk(500, 'k');
  for (size_t sent = 0; sent < typed; sent += chunk.size()) {
    Type(chunk);
    Settle();  // the program reads nothing meanwhile: the BIOS buffer stays full
  }
  Settle();
  EXPECT_NE(Screen().find('\a'), std::string::npos);
  size_t got = 0;
  for (int i = 0; i < 1000 && !pc::KeyBufferEmpty(*m_); ++i) {
    got += TakeKeys().size();
    host_->Service(*m_, 0);
  }
  EXPECT_EQ(got, 15 + host::TerminalHost::kMaxPendingKeys);
}

TEST_F(TerminalHostTest, WhileTooSmallNoKeyOrMouseReachesThePc) {
  Open(60, 20);
  m_->mouse.x = 320;
  Type("ab\x1b[<0;12;4M\x1b[<35;20;4M");
  Settle();
  EXPECT_TRUE(TakeKeys().empty());
  EXPECT_EQ(m_->mouse.presses[0], 0);
  EXPECT_EQ(m_->mouse.x, 320);
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  ioctl(master_, TIOCSWINSZ, &ws);
  raise(SIGWINCH);
  Type("c");
  Settle();
  EXPECT_EQ(TakeKeys(), std::vector<uint16_t>{0x2E63});
}

// Under the notice nothing else can be done: Ctrl-C ends the program, whatever the program
// makes of Ctrl-Break, and the notice says so.
TEST_F(TerminalHostTest, CtrlCUnderTheNoticeEndsTheProgram) {
  Open(79, 25);
  host_->Service(*m_, 1);
  EXPECT_NE(Screen().find("Ctrl-C ends the program"), std::string::npos);
  Type("a\x03");
  int code = 0;
  try {
    for (int i = 0; i < 20; ++i) host_->Service(*m_, 10);
  } catch (const pc::ProgramEnd& end) {
    code = end.code;
  }
  EXPECT_EQ(code, 128 + SIGINT);
  EXPECT_FALSE(m_->breakPending);
  EXPECT_TRUE(TakeKeys().empty());
}

TEST_F(TerminalHostTest, InputNotReadIsThrownAwayOnLeaving) {
  Open();
  Type("left over\r");
  pollfd arrived{slave_, POLLIN, 0};
  ASSERT_EQ(poll(&arrived, 1, 1000), 1);
  host_->Leave(nullptr);
  // Counted as raw bytes: in cooked mode an unfinished line would count as nothing anyway.
  termios raw{};
  tcgetattr(slave_, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave_, TCSANOW, &raw);
  int waiting = -1;
  ASSERT_EQ(ioctl(slave_, FIONREAD, &waiting), 0);
  EXPECT_EQ(waiting, 0);
}

// SIGTERM ends the program even while a write blocks on a terminal that reads nothing.
TEST_F(TerminalHostTest, TerminatingSignalEndsAWriteToATerminalThatReadsNothing) {
  Open();
  const pthread_t writer = pthread_self();
  std::atomic<bool> done{false};
  std::thread helper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pthread_kill(writer, SIGTERM);
    // Should the write still block, the terminal starts reading after all, so the test ends.
    for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    char sink[65536];
    while (!done)
      if (read(master_, sink, sizeof sink) <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  const auto start = std::chrono::steady_clock::now();
  int code = 0;
  uint8_t* cells = pc::SegmentBytes(*m_, pc::kColourSegment);
  try {
    for (int frame = 0; frame < 10000; ++frame) {  // every frame changes every cell and colour
      for (int i = 0; i < pc::kScreenBytes; ++i) cells[i] = static_cast<uint8_t>(i * 7 + frame * 13);
      host_->Service(*m_, 1);
    }
  } catch (const pc::ProgramEnd& end) {
    code = end.code;
  }
  const auto took = std::chrono::steady_clock::now() - start;
  done = true;
  helper.join();
  EXPECT_EQ(code, 128 + SIGTERM);
  EXPECT_LT(took, std::chrono::milliseconds(2500));
  host_->Leave(m_.get());  // does not wait for the terminal either
  termios back{};
  tcgetattr(slave_, &back);
  EXPECT_EQ(back.c_lflag, before_.c_lflag);
}

// What the terminal holds after a child process that had taken it over died: its modes back as
// before, and the leave sequence written.
class TerminalHostDeathTest : public TerminalHostTest {
 protected:
  // Runs body in a child that takes over the terminal; returns the child's wait status.
  template <typename Body>
  int InChild(Body body) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    tcgetattr(slave_, &before_);
    const pid_t pid = fork();
    if (pid == 0) {
      auto m = std::make_unique<pc::Machine>();
      host::TerminalHost h(slave_, slave_);
      pc::PowerOn(*m, pc::Adapter::Vga, &h);
      body(h, *m);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }
  void ExpectTerminalBack() {
    termios now{};
    tcgetattr(slave_, &now);
    EXPECT_EQ(now.c_lflag, before_.c_lflag);
    EXPECT_EQ(now.c_iflag, before_.c_iflag);
    const std::string out = Screen();
    EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos);
    EXPECT_GT(out.rfind("\x1b[?1049l"), out.rfind("\x1b[?1049h")) << "alternate screen left on";
    EXPECT_NE(out.find("\x1b[?1003l"), std::string::npos);
  }
};

TEST_F(TerminalHostDeathTest, TerminateHandlerPutsTheTerminalBack) {
  const int status = InChild([](host::TerminalHost&, pc::Machine&) { std::terminate(); });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
  ExpectTerminalBack();
}

class FaultSignal : public TerminalHostDeathTest, public ::testing::WithParamInterface<int> {};

TEST_P(FaultSignal, PutsTheTerminalBackThenTakesItsCourse) {
  const int signal = GetParam();
  const int status = InChild([signal](host::TerminalHost&, pc::Machine&) {
    if (signal == SIGSEGV) {  // a real fault: a store into a page that allows none
      void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      *static_cast<volatile int*>(page) = 1;
    }
    raise(signal);
  });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
  ExpectTerminalBack();
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultSignal, ::testing::Values(SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Every signal from outside whose default would end the process ends the program through
// ProgramEnd, so it puts the terminal back and keeps the last page.
TEST_F(TerminalHostDeathTest, SignalsThatWouldEndTheProcessEndTheProgram) {
  std::vector<int> signals = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,  SIGALRM,
                              SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGRTMIN, SIGRTMAX};
  for (int signal : signals) {
    const int status = InChild([signal](host::TerminalHost& h, pc::Machine& m) {
      raise(signal);
      try {
        h.Service(m, 1000);
      } catch (const pc::ProgramEnd& end) {
        h.Leave(&m);
        _exit(end.code);
      }
      _exit(0);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) << sigabbrev_np(signal) << " " << status;
    ExpectTerminalBack();
    close(master_);
    close(slave_);
    master_ = slave_ = -1;
    written_.clear();
  }
}

// A write beyond the file size limit fails as a full disk does (the program reports it) instead of
// killing the program in the middle of its file.
TEST_F(TerminalHostDeathTest, WritePastTheFileSizeLimitIsAnError) {
  char dir[] = "/tmp/pack-xfsz-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/out.dat";
  const int status = InChild([&file](host::TerminalHost&, pc::Machine& m) {
    rlimit limit{16, 16};
    setrlimit(RLIMIT_FSIZE, &limit);
    int handle = -1;
    if (pc::DosCreate(m, file, handle) != 0) _exit(2);
    const uint8_t data[64] = {};
    const uint16_t error = pc::DosWrite(m, handle, data, sizeof data);
    pc::DosAbandon(m, handle);
    _exit(error == pc::kDiskWriteError ? 0 : 3);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::filesystem::remove_all(dir);
}

// RunOnTerminal on a pseudo-terminal as standard input and output, in a child: every way the
// program can end gives a status, the terminal back, and at most one line on stderr.
struct RunResult {
  int status;
  std::string err;
  bool terminalBack;
};

RunResult RunInChild(const std::function<void(pc::Machine&)>& program) {
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return {};
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  termios before{};
  tcgetattr(slave, &before);
  char errName[] = "/tmp/pack-run-err-XXXXXX";
  const int errFd = mkstemp(errName);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    setenv("TERM", "xterm", 1);
    _exit(host::RunOnTerminal(host::RunOptions{"/usr/bin/pack\x1btest", "", {}}, program));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, false};
  char buf[4096];
  ssize_t n;
  lseek(errFd, 0, SEEK_SET);
  while ((n = read(errFd, buf, sizeof buf)) > 0) r.err.append(buf, static_cast<size_t>(n));
  termios after{};
  tcgetattr(slave, &after);
  r.terminalBack = after.c_lflag == before.c_lflag;
  close(errFd);
  unlink(errName);
  close(master);
  close(slave);
  return r;
}

TEST(RunOnTerminal, EveryEndGivesAStatusAndTheTerminalBack) {
  struct Case {
    const char* what;
    std::function<void(pc::Machine&)> program;
    int status;
    std::string err;
  } cases[] = {
      {"an end", [](pc::Machine&) { throw pc::ProgramEnd{7}; }, 7, ""},
      {"a failure", [](pc::Machine&) { throw std::runtime_error("broke \x1b]2;x\x07"); }, 1,
       "pack\\x1btest: broke \\x1b]2;x\\x07\n"},
      {"memory", [](pc::Machine&) { throw std::bad_alloc(); }, 1, "pack\\x1btest: out of memory\n"},
      {"anything", [](pc::Machine&) { throw 42; }, 1, "pack\\x1btest: ended by an unexpected failure\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = RunInChild(c.program);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_TRUE(r.terminalBack) << c.what;
  }
}

}  // namespace
