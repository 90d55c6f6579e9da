#include "host/terminal_host.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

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
constexpr int kIdlePauseMs = 10;
constexpr uint64_t kBellGapMs = 100;
constexpr unsigned kPollsPerClockRead = 64;
constexpr int kEndOfInput = 129;

constexpr int kCaughtSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH, SIGCONT};

// The write end of the self-pipe. A signal handler can reach nothing but process-wide state,
// so this one descriptor is the single exception to "no globals"; it is set before the
// handlers are installed and cleared after they are removed.
volatile sig_atomic_t gSignalPipe = -1;

extern "C" void OnSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  if (gSignalPipe >= 0) {
    const ssize_t n = write(gSignalPipe, &byte, 1);  // a full pipe already holds a wake-up
    (void)n;
  }
  errno = saved;
}

// Alternate screen (1049), auto-wrap off (7), mouse reporting of presses (1000) and of every
// motion (1003) in the SGR form (1006), cursor hidden until the first frame places it.
constexpr char kEnter[] = "\x1b[?1049h\x1b[?7l\x1b[?1000h\x1b[?1003h\x1b[?1006h\x1b[?25l";
// The reverse, with the cursor shown in the terminal's default shape (DECSCUSR 0).
constexpr char kLeave[] =
    "\x1b[0m\x1b[?1006l\x1b[?1003l\x1b[?1000l\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1049l";

}  // namespace

TerminalHost::TerminalHost(int inFd, int outFd) : in_(inFd), out_(outFd) {
  if (tcgetattr(in_, &saved_) != 0) throw std::runtime_error("cannot set up the terminal");
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("cannot set up the terminal");
  signalRead_ = fds[0];
  signalWrite_ = fds[1];
  gSignalPipe = signalWrite_;
  for (int s : kCaughtSignals) {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // file reads and child waits go on; poll() still wakes
    SavedAction old{s, {}};
    sigaction(s, &action, &old.action);
    savedActions_.push_back(old);
  }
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
  tcsetattr(in_, TCSANOW, &raw);
  WriteAll(kEnter);
  shown_ = ShownScreen{};
  shown_.cursorLook = kCursorHidden;
  noticeShown_ = false;
}

void TerminalHost::Leave(const pc::Machine* m) {
  if (left_) return;
  left_ = true;
  if (!gone_) {
    frame_ = kLeave;
    if (m) {
      // Hand the last page back to the shell, as the PC's screen stays put when a DOS program
      // ends. Written while output processing is still off, so CR LF stays CR LF.
      const int cursorRow = m->low[pc::kBdaCursorPos + 1] + 1;
      RenderRowsAsLines(pc::SegmentBytes(*m, pc::VisibleSegment(*m)), pc::VideoMode(*m) == 7,
                        cursorRow, depth_, frame_);
    }
    WriteAll(frame_);
    tcsetattr(in_, TCSADRAIN, &saved_);
  }
  for (const SavedAction& s : savedActions_) sigaction(s.signal, &s.action, nullptr);
  savedActions_.clear();
  gSignalPipe = -1;
  close(signalRead_);
  close(signalWrite_);
  signalRead_ = signalWrite_ = -1;
}

uint64_t TerminalHost::NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ns = static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(ts.tv_nsec);
  return (ns - startNs_) / 1'000'000u;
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
  if (gone_) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(out_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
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

void TerminalHost::ShowSizeNotice() {
  std::string text = "Terminal too small: needs 80x25, is " + std::to_string(columns_) + "x" +
                     std::to_string(rows_);
  if (static_cast<int>(text.size()) > columns_) text.resize(static_cast<size_t>(columns_));
  frame_ = "\x1b[0m\x1b[2J\x1b[?25l\x1b[";
  frame_ += std::to_string(rows_ / 2 + 1) + ";" +
            std::to_string((columns_ - static_cast<int>(text.size())) / 2 + 1) + "H";
  frame_ += text;
  WriteAll(frame_);
  noticeShown_ = true;
  // What the terminal shows is no longer the PC's screen: redraw all once it fits.
  shown_ = ShownScreen{};
  shown_.cursorLook = kCursorHidden;
}

void TerminalHost::Present(const pc::Machine& m, uint64_t now) {
  lastPresentMs_ = now;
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
  unsigned char caught[64];
  ssize_t n;
  while ((n = read(signalRead_, caught, sizeof caught)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      switch (caught[i]) {
        case SIGWINCH:
          ReadSize();
          shown_ = ShownScreen{};
          noticeShown_ = false;
          break;
        case SIGCONT:  // back from a stop: the shell may have reset the terminal meanwhile
          ReadSize();
          EnterScreen();
          break;
        default:
          throw pc::ProgramEnd{128 + caught[i]};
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
        pendingKeys_.push_back(e.word);
        break;
      case InputEvent::kBreak:
        pendingKeys_.clear();  // Ctrl-Break empties the buffer, the keys before it go too
        pc::KeyboardBreak(m);
        break;
      case InputEvent::kMouse:
        ApplyMouse(m, e.mouse);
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
  if (gone_ || ended_) throw pc::ProgramEnd{kEndOfInput};
  // A program testing for a key after every character it shows comes here millions of times a
  // second; reading the clock each time costs more than the showing. Only every so many calls
  // that may not block look further; the rest take no time at all.
  if (waitMs == 0 && pendingKeys_.empty() && ++quickPolls_ < kPollsPerClockRead) return;
  quickPolls_ = 0;
  uint64_t now = NowMs();
  const bool delivered = !pendingKeys_.empty() && Deliver(m);
  const bool wasIdle = waitMs == 0 && !selfPaced_ && now - lastActivityMs_ >= kIdleAfterMs;
  // A busy loop looks at the terminal about once a millisecond, and draws every few.
  if (waitMs == 0 && !wasIdle && now < nextPollMs_) return;
  nextPollMs_ = now + 1;
  if (waitMs != 0 || wasIdle || now - lastPresentMs_ >= kFrameMs) Present(m, now);
  if (delivered) lastActivityMs_ = now;
  const bool idle = waitMs == 0 && !selfPaced_ && now - lastActivityMs_ >= kIdleAfterMs;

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
  const uint64_t now = NowMs();
  if (rang_ && now - lastBellMs_ < kBellGapMs) return;
  rang_ = true;
  lastBellMs_ = now;
  WriteAll("\a");
}

}  // namespace host
