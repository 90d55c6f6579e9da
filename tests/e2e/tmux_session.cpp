/*
 * Runs each TmuxSession on its own tmux server, named by a socket built from the process id and a
 * counter, and drives a clean bash shell in it. Every command goes through Tmux and then Run,
 * which starts it with popen and returns what it prints on stdout. Type, Keys and Paste send input
 * to the pane. Screen, ScreenColours, Rows, Row and Format read it back, and WaitUntil polls such
 * reads until they pass. ChildPid and SignalChild reach the program started at the shell, which is
 * the shell's child process.
 */
#include "tmux_session.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <thread>

namespace e2e {

// Wraps the text in single quotes for the shell, turning each ' into '\''. For example, it's
// becomes 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

std::string Run(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  // If popen fails, the output is empty and *status is left unchanged.
  if (!p) return out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int rc = pclose(p);
  // A command ended by a signal reports -1.
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

TmuxSession::TmuxSession(int columns, int rows, const std::string& dir) {
  // The counter gives two sessions in one process different servers, as with the test's packview
  // and reference sessions.
  static int counter = 0;
  socket_ = "pack-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  target_ = "pack";
  // The tmux config is skipped with -f /dev/null. The shell gets an empty environment apart from a
  // fixed PATH, HOME, TERM and the prompt "$ ", which the wait at the end of the constructor looks
  // for.
  Tmux("-f /dev/null new-session -d -s pack -x " + std::to_string(columns) + " -y " +
       std::to_string(rows) + " -c " + Quote(dir) +
       " 'env -i PATH=/usr/bin:/bin HOME=/tmp TERM=tmux-256color PS1=\"$ \" bash --norc --noprofile'");
  // The window size is set to manual so the detached window keeps the size given here and in
  // Resize.
  Tmux("set-option -g window-size manual");
  Tmux("set-option -g status off");
  Tmux("resize-window -t pack -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  WaitForText("$");
}

// Killing the server also ends any program still running in the pane.
TmuxSession::~TmuxSession() { Tmux("kill-server"); }

std::string TmuxSession::Tmux(const std::string& args, int* status) {
  // stderr is discarded, so a failing tmux command shows only as empty output or a status.
  return Run("tmux -L " + socket_ + " " + args + " 2>/dev/null", status);
}

void TmuxSession::Type(const std::string& line) {
  // -l sends the line literally, so words in it such as Enter are not read as key names. Enter is
  // then sent on its own.
  Tmux("send-keys -t " + target_ + " -l " + Quote(line));
  Tmux("send-keys -t " + target_ + " Enter");
}

// Keys are split by the shell into tmux key names: "Down Down" sends two keys, and "C-c" sends
// Ctrl-C.
void TmuxSession::Keys(const std::string& keys) { Tmux("send-keys -t " + target_ + " " + keys); }

void TmuxSession::Paste(const std::string& text) {
  char path[] = "/tmp/pack-e2e-paste-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return;
  size_t done = 0;
  // write may take only part of the text at a time, so it loops. On an error it stops and pastes
  // what was written.
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  Tmux("load-buffer -b paste " + Quote(path));
  // -d deletes the buffer once it has been pasted.
  Tmux("paste-buffer -d -b paste -t " + target_);
  unlink(path);
}

void TmuxSession::Resize(int columns, int rows) {
  Tmux("resize-window -t " + target_ + " -x " + std::to_string(columns) + " -y " +
       std::to_string(rows));
}

std::string TmuxSession::Screen() { return Tmux("capture-pane -p -t " + target_); }
// -e adds the escape sequences for colours that ParseScreen reads.
std::string TmuxSession::ScreenColours() { return Tmux("capture-pane -p -e -t " + target_); }

std::vector<std::string> TmuxSession::Rows() {
  std::vector<std::string> rows;
  std::istringstream in(Screen());
  std::string line;
  while (std::getline(in, line)) rows.push_back(line);
  return rows;
}

std::string TmuxSession::Row(int row) {
  const std::vector<std::string> rows = Rows();
  // Rows are 1-based, and a row past the end gives an empty string.
  return row - 1 < static_cast<int>(rows.size()) ? rows[row - 1] : std::string();
}

std::string TmuxSession::Format(const std::string& format) {
  std::string out = Tmux("display-message -p -t " + target_ + " " + Quote(format));
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

bool TmuxSession::WaitUntil(const std::function<bool()>& ok, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (ok()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One last check after the deadline passes lets a condition that becomes true at the very end
  // still count.
  return ok();
}

bool TmuxSession::WaitForText(const std::string& text, std::chrono::milliseconds limit) {
  return WaitUntil([&] { return Screen().find(text) != std::string::npos; }, limit);
}

int TmuxSession::ChildPid() {
  const std::string shell = Format("#{pane_pid}");
  // Takes the first child of the pane's shell, which is the program typed at the prompt. The
  // result is 0 when there is none.
  const std::string child = Run("pgrep -P " + shell + " | head -n 1");
  return child.empty() ? 0 : std::stoi(child);
}

bool TmuxSession::SignalChild(int signal) {
  const int pid = ChildPid();
  // Returns false when there is no child or kill fails.
  return pid > 0 && kill(pid, signal) == 0;
}

void TmuxSession::Kill() { Tmux("kill-server"); }

}  // namespace e2e
