// Drives a program in a real terminal: a private tmux server, send-keys in, capture-pane out.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

// Runs a command line with /bin/sh and returns what it printed on standard output.
std::string Run(const std::string& command, int* status = nullptr);
std::string Quote(const std::string& text);

class TmuxSession {
 public:
  // Starts a shell in a detached session of the given size, in directory dir.
  TmuxSession(int columns, int rows, const std::string& dir);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Types a command line into the shell and presses Enter.
  void Type(const std::string& line);
  // tmux key names: "Right", "C-c", "Escape", "F1", ...
  void Keys(const std::string& keys);
  // Pastes text as a terminal paste does: all of it at once, as fast as the program reads.
  void Paste(const std::string& text);
  void Resize(int columns, int rows);

  std::string Screen();          // plain text, one line per row
  std::string ScreenColours();   // with SGR escapes (capture-pane -e)
  std::vector<std::string> Rows();
  std::string Row(int row);  // 1-based; empty below the last row captured
  std::string Format(const std::string& format);  // display-message -p

  // Polls until the predicate holds or the time runs out.
  bool WaitUntil(const std::function<bool()>& ok, std::chrono::milliseconds limit =
                                                     std::chrono::milliseconds(5000));
  bool WaitForText(const std::string& text,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
  // The process id of the program the shell is running (0 when none).
  int ChildPid();
  // Sends the signal to that program; false when none runs or it could not be sent.
  bool SignalChild(int signal);
  void Kill();

 private:
  std::string Tmux(const std::string& args, int* status = nullptr);
  std::string socket_;
  std::string target_;
};

}  // namespace e2e
