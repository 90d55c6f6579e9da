// What the packapp tests share beyond tests/support: a console PC with the break check off, as
// packapp runs, and a scratch folder that is the current directory for the test.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/console_fixture.h"
#include "support/scratch_dir.h"
#include "support/screen.h"

namespace apply_test {

using support::EndCode;

struct Pc : support::ConsolePc<> {
  Pc() { con.breakCheck = false; }
  uint8_t Char(int column, int row) const { return support::CharAt(*m, column, row); }
  // Times the speaker was switched on: one per bell.
  size_t Bells() const {
    size_t n = 0;
    for (const auto& tone : host.tones) n += tone.hz != 0;
    return n;
  }
};

// Runs f in a forked child and answers its exit status (-1 when it did not exit). As root, the
// child first becomes nobody, so the file system's permissions apply to it.
template <typename F>
int InUnprivilegedChild(F&& f) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(98);
    std::_Exit(f());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A scratch directory that is the current directory while the object lives: the form writes
// its file there.
struct ScratchFolder : support::ScratchDir {
  std::filesystem::path previous = std::filesystem::current_path();

  ScratchFolder() { std::filesystem::current_path(path); }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
  }
};

}  // namespace apply_test
