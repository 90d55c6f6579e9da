// The real terminal behind the PC: raw keyboard and SGR mouse input, the screen drawn with the
// xterm family's sequences, signals and resizes, and the terminal put back on every way out.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/key_decoder.h"
#include "host/renderer.h"
#include "pc/host_port.h"
#include "pc/machine.h"

namespace host {

class TerminalHost : public pc::HostPort {
 public:
  // Takes over the terminal: raw mode on inFd; alternate screen and auto-wrap off on outFd.
  // Mouse reporting goes on only once the program reads the mouse (m.mouse.read), so the user
  // keeps selecting text in a program that never looks at the mouse. Throws std::runtime_error
  // when inFd is no terminal.
  TerminalHost(int inFd, int outFd);
  // Puts the terminal back if Leave has not.
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  uint64_t NowMs() override;
  // The same clock read cheaply, a few milliseconds behind at most.
  uint64_t CoarseNowMs() const;
  // Throws pc::ProgramEnd{128 + signal} after SIGTERM, SIGHUP, SIGINT, SIGQUIT or any other
  // signal sent from outside whose default would end the process (USR1, ALRM, PIPE, ...), and
  // pc::ProgramEnd{129} when the terminal has gone (end of input). After SIGTSTP it puts the
  // terminal back and stops; continued, it takes the terminal up again and redraws it all.
  void Service(pc::Machine& m, int waitMs) override;
  void WaitForInput(pc::Machine& m, int ms) override;
  void SpeakerChanged(pc::Machine& m) override;

  // Throws away what the terminal still holds unread, puts the terminal back (cooked mode, main
  // screen, mouse off, cursor visible in its default shape), then prints the machine's screen
  // rows up to the cursor on the normal screen, cut to the terminal's width, so the last page
  // stays readable. Null: only put the terminal back. Safe to call twice.
  void Leave(const pc::Machine* m);

  // Keys the host holds for the 15-key BIOS buffer at most; a paste beyond it is dropped with a
  // beep, as the PC's keyboard does when its buffer is full.
  static constexpr size_t kMaxPendingKeys = 4096;

 private:
  void EnterScreen();
  void ReadSize();
  bool Fits() const { return columns_ >= pc::kScreenColumns && rows_ >= pc::kScreenRows; }
  void Present(const pc::Machine& m, uint64_t now);
  void ShowSizeNotice();
  bool WriteAll(const std::string& bytes);
  // Moves what the signal handlers wrote into caught_; true when a signal there ends the program.
  bool TakeSignals();
  void HandleSignals(pc::Machine& m);
  void Suspend();
  void Resume();
  void DiscardWaitingInput();
  void Bell();
  void ReadInput(uint64_t now);
  bool Deliver(pc::Machine& m);
  void ApplyMouse(pc::Machine& m, const MouseReport& r);

  int in_, out_;
  termios saved_{};
  int signalRead_ = -1, signalWrite_ = -1;
  struct SavedAction {
    int signal;
    struct sigaction action;
  };
  std::vector<SavedAction> savedActions_;
  void (*savedTerminate_)() = nullptr;
  bool left_ = false;
  bool gone_ = false;          // the terminal closed: nothing more to read or write
  bool stalled_ = false;       // a write to a terminal that reads nothing was cut short to end
  std::string caught_;         // signals taken from the pipe, not yet acted on
  bool ended_ = false;         // end of input seen: the program ends at the next look for input

  ColourDepth depth_;
  int columns_ = 0, rows_ = 0;
  bool noticeShown_ = false;
  bool mouseReporting_ = false;
  ShownScreen shown_{};
  std::string frame_;

  KeyDecoder decoder_{};
  std::vector<InputEvent> events_;
  std::deque<uint16_t> pendingKeys_;  // words the BIOS buffer had no room for; kMaxPendingKeys at most
  bool haveMouseCell_ = false;
  int mouseColumn_ = 0, mouseRow_ = 0;

  uint64_t startNs_ = 0;
  uint64_t nextPollMs_ = 0;
  uint64_t lastPresentMs_ = 0;
  uint64_t lastActivityMs_ = 0;
  uint64_t lastBellMs_ = 0;
  bool rang_ = false;
  bool selfPaced_ = false;
  bool idlePolling_ = false;  // the last look found the program idle: its polls block
};

}  // namespace host
