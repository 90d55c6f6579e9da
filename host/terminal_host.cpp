#include "host/terminal_host.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/program_end.h"

namespace host {
namespace {

// Continuous output reaches the terminal at most this often; a program that waits sees it at once.
constexpr uint64_t kFrameMs = 8;
// A program that polls for keys with nothing happening this long is waiting, not working...
constexpr uint64_t kIdleAfterMs = 50;
// ...and from then on each of its polls blocks this long, so waiting costs no processor time.
constexpr int kIdlePollMs = 4;
// ...or, for a program that pauses its polls itself, each pause lasts this long.
constexpr int kIdlePauseMs = 20;
constexpr uint64_t kBellGapMs = 100;
constexpr int kEndOfInput = 129;
constexpr int kInterrupted = 128 + SIGINT;
// On the way out, input still arriving is read and dropped until the terminal has been quiet
// this long (a terminal hands a long paste over in pieces), for at most kDiscardLimitMs.
constexpr int kQuietMs = 30;
constexpr uint64_t kDiscardLimitMs = 500;

// Alternate screen (1049), auto-wrap off (7), cursor hidden until the first frame places it.
constexpr char kEnter[] = "\x1b[?1049h\x1b[?7l\x1b[?25l";
// Mouse reporting of presses (1000) and of every motion (1003) in the SGR form (1006): only once
// the program reads the mouse, since it takes the mouse from the user's own use of it (selecting
// text).
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
// The reverse, with the cursor shown in the terminal's default shape (DECSCUSR 0).
constexpr char kLeave[] =
    "\x1b[0m\x1b[?1006l\x1b[?1003l\x1b[?1000l\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1049l";

// Signals from outside whose default would end the process: they end the program the ordinary
// way, at its next look at the host, so files are closed and the last page handed back. The
// real-time signals join them. Caught without SA_RESTART, so a system call they interrupt
// returns and its caller can look at the host at once.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL,
#ifdef SIGSTKFLT
                                  SIGSTKFLT,
#endif
};
// Faults: the program cannot go on, so the handler itself puts the terminal back and the signal
// then takes its default course (a core dump where those are kept).
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// Acted on at the next look: a new size, a stop, a continue.
constexpr int kEventSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};

// What the signal handlers and the terminate handler reach. Both are plain functions that the
// system calls without any context, so process-wide state is their only way to the terminal;
// this record is the host's one mutable global, owned by the one terminal host that runs: its
// constructor fills it, Leave empties it, and the handlers use it with async-signal-safe calls
// only (write, tcsetattr).
struct Route {
  volatile sig_atomic_t signalPipe = -1;  // the write end of the self-pipe
  volatile sig_atomic_t taken = 0;        // the terminal is in the host's modes
  int in = -1, out = -1;
  termios saved{};
  std::terminate_handler previousTerminate = nullptr;
};
Route gRoute;

extern "C" void OnSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  if (gRoute.signalPipe >= 0) {
    const ssize_t n = write(gRoute.signalPipe, &byte, 1);  // a full pipe already holds a wake-up
    (void)n;
  }
  errno = saved;
}

// Puts the terminal back from a handler, once.
void RestoreFromHandler() {
  if (!gRoute.taken) return;
  gRoute.taken = 0;
  const ssize_t n = write(gRoute.out, kLeave, sizeof kLeave - 1);
  (void)n;
  tcsetattr(gRoute.in, TCSANOW, &gRoute.saved);
}

extern "C" void OnFault(int signal) {
  RestoreFromHandler();
  // SA_RESETHAND made the action the default again: the signal ends the process as it would have.
  raise(signal);
}

[[noreturn]] void OnTerminate() {
  RestoreFromHandler();
  if (gRoute.previousTerminate) gRoute.previousTerminate();  // the usual diagnostic, on the normal screen
  std::abort();
}

}  // namespace

TerminalHost::TerminalHost(int inFd, int outFd) : in_(inFd), out_(outFd) {
  if (tcgetattr(in_, &saved_) != 0) throw std::runtime_error("cannot set up the terminal");
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("cannot set up the terminal");
  signalRead_ = fds[0];
  signalWrite_ = fds[1];
  gRoute.in = in_;
  gRoute.out = out_;
  gRoute.saved = saved_;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gRoute.signalPipe = signalWrite_;
  const auto install = [this](int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    SavedAction old{signal, {}};
    if (sigaction(signal, &action, &old.action) == 0) savedActions_.push_back(old);
  };
  for (int s : kEndingSignals) install(s, OnSignal, 0);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) install(s, OnSignal, 0);
  for (int s : kFaultSignals) install(s, OnFault, SA_RESETHAND | SA_NODEFER);
  for (int s : kEventSignals) install(s, OnSignal, SA_RESTART);  // file reads go on
  // A write past the file size limit fails with EFBIG and the program reports it, as it reports a
  // full disk, instead of being killed in the middle of a file.
  install(SIGXFSZ, SIG_IGN, 0);
  savedTerminate_ = std::set_terminate(OnTerminate);
  gRoute.previousTerminate = savedTerminate_ == OnTerminate ? nullptr : savedTerminate_;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  startNs_ = static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(ts.tv_nsec);
  depth_ = ColourDepthFor(std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("TMUX"));
  ReadSize();
  EnterScreen();
}

TerminalHost::~TerminalHost() { Leave(nullptr); }

void TerminalHost::EnterScreen() {
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  gRoute.taken = 1;
  tcsetattr(in_, TCSANOW, &raw);
  WriteAll(kEnter);
  shown_ = ShownScreen{};
  shown_.cursorLook = kCursorHidden;
  noticeShown_ = false;
  mouseReporting_ = false;
}

void TerminalHost::Leave(const pc::Machine* m) {
  if (left_) return;
  left_ = true;
  gRoute.taken = 0;
  if (!gone_) {
    DiscardWaitingInput();
    ReadSize();
    frame_ = kLeave;
    if (m) {
      // Hand the last page back to the shell, as the PC's screen stays put when a DOS program
      // ends. Written while output processing is still off, so CR LF stays CR LF.
      const int cursorRow = m->low[pc::kBdaCursorPos + 1] + 1;
      RenderRowsAsLines(pc::SegmentBytes(*m, pc::VisibleSegment(*m)), pc::VideoMode(*m) == 7,
                        cursorRow, columns_, depth_, frame_);
    }
    WriteAll(frame_);
    // A terminal that stopped reading would hold a flush waiting for ever.
    if (stalled_) tcflush(in_, TCIFLUSH);
    tcsetattr(in_, stalled_ ? TCSANOW : TCSAFLUSH, &saved_);
  }
  std::set_terminate(savedTerminate_);
  gRoute.previousTerminate = nullptr;
  for (const SavedAction& s : savedActions_) sigaction(s.signal, &s.action, nullptr);
  savedActions_.clear();
  gRoute.signalPipe = -1;
  close(signalRead_);
  close(signalWrite_);
  signalRead_ = signalWrite_ = -1;
}

// A paste or keys typed ahead that the program never read must not reach the shell afterwards:
// a PC's keyboard never carried them further either. Read while the terminal is still raw, so
// nothing is echoed.
void TerminalHost::DiscardWaitingInput() {
  const uint64_t until = NowMs() + kDiscardLimitMs;
  uint8_t sink[4096];
  for (;;) {
    pollfd p{in_, POLLIN, 0};
    if (poll(&p, 1, kQuietMs) <= 0 || !(p.revents & POLLIN)) break;
    if (read(in_, sink, sizeof sink) <= 0) break;
    if (NowMs() >= until) break;
  }
}

// SIGTSTP from outside (kill -TSTP; the keyboard's Ctrl-Z is the PC's key 1Ah): the shell gets
// its terminal back while the program is stopped.
void TerminalHost::Suspend() {
  gRoute.taken = 0;
  WriteAll(kLeave);
  tcsetattr(in_, TCSADRAIN, &saved_);
  // Stop as the default action would, then carry on from here when continued.
  struct sigaction stop {}, mine{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &mine);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &mine, nullptr);
  Resume();
}

// Back from a stop: the shell may have reset the terminal meanwhile, and its size may differ.
void TerminalHost::Resume() {
  ReadSize();
  EnterScreen();
}

uint64_t TerminalHost::NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ns = static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(ts.tv_nsec);
  return (ns - startNs_) / 1'000'000u;
}

uint64_t TerminalHost::CoarseNowMs() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  const uint64_t ns = static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(ts.tv_nsec);
  return ns > startNs_ ? (ns - startNs_) / 1'000'000u : 0;
}

void TerminalHost::ReadSize() {
  winsize ws{};
  if (ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    columns_ = ws.ws_col;
    rows_ = ws.ws_row;
  } else {
    columns_ = pc::kScreenColumns;  // a terminal that does not say is taken to fit
    rows_ = pc::kScreenRows;
  }
}

bool TerminalHost::WriteAll(const std::string& bytes) {
  if (gone_ || stalled_) return false;
  size_t done = 0;
  bool interrupted = false;
  while (done < bytes.size()) {
    // A terminal that reads nothing blocks the write; a signal that ends the program cuts it
    // short or interrupts it, and then the program ends without waiting for the terminal.
    if (interrupted && TakeSignals()) {
      stalled_ = true;
      return false;
    }
    const ssize_t n = write(out_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      interrupted = done < bytes.size();
    } else if (n < 0 && errno == EINTR) {
      interrupted = true;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{out_, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      gone_ = true;
      return false;
    }
  }
  return true;
}

bool TerminalHost::TakeSignals() {
  unsigned char bytes[64];
  ssize_t n;
  while ((n = read(signalRead_, bytes, sizeof bytes)) > 0) caught_.append(reinterpret_cast<char*>(bytes), static_cast<size_t>(n));
  for (const char c : caught_)
    if (c != SIGWINCH && c != SIGCONT && c != SIGTSTP) return true;
  return false;
}

void TerminalHost::ShowSizeNotice() {
  const std::string text = "Terminal too small: needs 80x25, is " + std::to_string(columns_) + "x" +
                           std::to_string(rows_) + ". Ctrl-C ends the program.";
  // Narrower than the notice, it goes word by word over several rows: cut to one row, it would
  // lose the sizes that tell the user what to do.
  const size_t width = static_cast<size_t>(std::max(columns_, 0));
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (!lines.empty() && lines.back().size() + 1 + word.size() <= width) lines.back() += " " + word;
    else lines.push_back(word.substr(0, width));
    at = end + 1;
  }
  if (static_cast<int>(lines.size()) > std::max(rows_, 1)) lines.resize(static_cast<size_t>(std::max(rows_, 1)));
  frame_ = "\x1b[0m\x1b[2J\x1b[?25l";
  const int top = (rows_ - static_cast<int>(lines.size())) / 2 + 1;
  for (size_t i = 0; i < lines.size(); ++i) {
    frame_ += "\x1b[" + std::to_string(top + static_cast<int>(i)) + ";" +
              std::to_string((columns_ - static_cast<int>(lines[i].size())) / 2 + 1) + "H";
    frame_ += lines[i];
  }
  WriteAll(frame_);
  noticeShown_ = true;
  // What the terminal shows is no longer the PC's screen: redraw all once it fits.
  shown_ = ShownScreen{};
  shown_.cursorLook = kCursorHidden;
}

void TerminalHost::Present(const pc::Machine& m, uint64_t now) {
  lastPresentMs_ = now;
  if (m.mouse.read && !mouseReporting_) mouseReporting_ = WriteAll(kMouseOn);
  if (!Fits()) {
    if (!noticeShown_) ShowSizeNotice();
    return;
  }
  noticeShown_ = false;
  const CursorView cursor{m.low[pc::kBdaCursorPos], m.low[pc::kBdaCursorPos + 1],
                          m.low[pc::kBdaCursorShape + 1], m.low[pc::kBdaCursorShape]};
  frame_.clear();
  RenderScreen(pc::SegmentBytes(m, pc::VisibleSegment(m)), pc::VideoMode(m) == 7, cursor, depth_,
               shown_, frame_);
  if (!frame_.empty()) {
    lastActivityMs_ = now;
    WriteAll(frame_);
  }
}

void TerminalHost::HandleSignals(pc::Machine& m) {
  while (TakeSignals() || !caught_.empty()) {
    std::string caught;
    caught.swap(caught_);
    for (const char c : caught) {
      const int signal = static_cast<unsigned char>(c);
      switch (signal) {
        case SIGWINCH:
          ReadSize();
          shown_ = ShownScreen{};
          noticeShown_ = false;
          break;
        case SIGCONT:
          Resume();
          break;
        case SIGTSTP:
          Suspend();
          break;
        default:
          throw pc::ProgramEnd{128 + signal};
      }
    }
  }
  Present(m, NowMs());
}

void TerminalHost::ReadInput(uint64_t now) {
  uint8_t bytes[4096];
  const ssize_t n = read(in_, bytes, sizeof bytes);
  if (n > 0) {
    FeedKeyBytes(decoder_, bytes, static_cast<size_t>(n), now, events_);
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    ended_ = true;
  }
}

void TerminalHost::ApplyMouse(pc::Machine& m, const MouseReport& r) {
  // The terminal reports cells; the driver's pointer moves by the difference (8 pixels a cell),
  // so a program that warps the pointer still sees the real mouse's movements.
  const int column = std::clamp(r.column, 1, pc::kScreenColumns);
  const int row = std::clamp(r.row, 1, pc::kScreenRows);
  if (haveMouseCell_) pc::MouseMoveBy(m, (column - mouseColumn_) * 8, (row - mouseRow_) * 8);
  haveMouseCell_ = true;
  mouseColumn_ = column;
  mouseRow_ = row;
  const bool down = r.kind == MouseReport::kPress;
  if (r.kind == MouseReport::kMove) return;
  if (r.button == 0 || r.button == 3) pc::MouseSetButton(m, 0, down);
  if (r.button == 2 || r.button == 3) pc::MouseSetButton(m, 1, down);
}

// Moves decoded input into the machine; true when anything arrived.
bool TerminalHost::Deliver(pc::Machine& m) {
  bool any = !events_.empty();
  for (const InputEvent& e : events_) {
    switch (e.kind) {
      case InputEvent::kKey:
        // While the terminal is too small the user sees only the notice: a key would act on a
        // screen nobody saw.
        if (!Fits()) break;
        if (pendingKeys_.size() >= kMaxPendingKeys) {
          Bell();
          break;
        }
        pendingKeys_.push_back(e.word);
        break;
      case InputEvent::kBreak:
        // While the notice stands it is the way out for someone who cannot enlarge the
        // terminal, whatever the program makes of Ctrl-Break: it ends the program as a Ctrl-C
        // ends a terminal program, and the notice says so.
        if (!Fits()) throw pc::ProgramEnd{kInterrupted};
        pendingKeys_.clear();  // Ctrl-Break empties the buffer, the keys before it go too
        pc::KeyboardBreak(m);
        break;
      case InputEvent::kMouse:
        if (Fits()) {
          ApplyMouse(m, e.mouse);
        } else {
          haveMouseCell_ = false;  // where the pointer stands is learnt again afterwards
        }
        break;
    }
  }
  events_.clear();
  while (!pendingKeys_.empty() && pc::KeyboardPress(m, pendingKeys_.front())) {
    pendingKeys_.pop_front();
    any = true;
  }
  return any;
}

void TerminalHost::Service(pc::Machine& m, int waitMs) {
  if (left_) return;
  if (stalled_) HandleSignals(m);  // the signal that cut a write short ends the program now
  if (gone_ || ended_) throw pc::ProgramEnd{kEndOfInput};
  // A program testing for a key after every character it shows comes here millions of times a
  // second, and reading the precise clock each time costs more than the showing. The coarse
  // clock (a few milliseconds behind at most) costs next to nothing and tells the same: too soon.
  // A program found idle blocks in each poll instead, which the shortcut must not skip.
  if (waitMs == 0 && !idlePolling_ && pendingKeys_.empty() && CoarseNowMs() < nextPollMs_) return;
  uint64_t now = NowMs();
  const bool delivered = !pendingKeys_.empty() && Deliver(m);
  const bool wasIdle = waitMs == 0 && !selfPaced_ && now - lastActivityMs_ >= kIdleAfterMs;
  // A busy loop looks at the terminal about once a millisecond, and draws every few.
  if (waitMs == 0 && !wasIdle && now < nextPollMs_) return;
  nextPollMs_ = now + 1;
  if (waitMs != 0 || wasIdle || now - lastPresentMs_ >= kFrameMs) Present(m, now);
  if (delivered) lastActivityMs_ = now;
  const bool idle = waitMs == 0 && !selfPaced_ && now - lastActivityMs_ >= kIdleAfterMs;
  idlePolling_ = idle;

  int timeout = waitMs < 0 ? -1 : waitMs;
  if (idle) timeout = kIdlePollMs;
  if (delivered) timeout = 0;
  if (const uint64_t deadline = KeyDeadline(decoder_); deadline != 0) {
    const int left = deadline > now ? static_cast<int>(deadline - now) : 0;
    if (timeout < 0 || left < timeout) timeout = left;
  }

  pollfd fds[2] = {{in_, POLLIN, 0}, {signalRead_, POLLIN, 0}};
  const int ready = poll(fds, 2, timeout);
  now = NowMs();
  if (ready > 0) {
    if (fds[1].revents & POLLIN) HandleSignals(m);
    if (fds[0].revents & POLLIN) {
      ReadInput(now);
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      ended_ = true;
    }
  }
  FlushKeys(decoder_, now, events_);
  if (Deliver(m)) lastActivityMs_ = now;
  if (ended_) throw pc::ProgramEnd{kEndOfInput};
}

void TerminalHost::WaitForInput(pc::Machine& m, int ms) {
  // A program that pauses its own polls needs no blocking in its other looks for input. Its
  // pauses grow once nothing has happened for a while: each wake-up costs the processor more
  // than the short pause saves in reaction, and input ends a pause at once anyway.
  selfPaced_ = true;
  const bool idle = NowMs() - lastActivityMs_ >= kIdleAfterMs;
  Service(m, idle ? std::max(ms, kIdlePauseMs) : ms);
}

void TerminalHost::SpeakerChanged(pc::Machine& m) {
  if (!m.toneOn || left_) return;
  Bell();
}

void TerminalHost::Bell() {
  const uint64_t now = NowMs();
  if (rang_ && now - lastBellMs_ < kBellGapMs) return;
  rang_ = true;
  lastBellMs_ = now;
  WriteAll("\a");
}

}  // namespace host
