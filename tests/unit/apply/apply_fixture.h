// What the packapp tests share: a PC on the script host with its console started and the break
// check off (as packapp runs), and a scratch folder that is the current directory for the test.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/script_host.h"
#include "kit/console.h"
#include "pc/machine.h"
#include "pc/program_end.h"

namespace apply_test {

struct Pc {
  host::ScriptHost host;
  std::unique_ptr<pc::Machine> m = std::make_unique<pc::Machine>();
  kit::Console con{};

  Pc() {
    pc::PowerOn(*m, pc::Adapter::Vga, &host);
    kit::InitConsole(con, *m);
    con.breakCheck = false;
  }
  std::string Row(int row) const { return host::ScreenRowTrimmed(*m, row); }
  uint8_t Char(int column, int row) const { return host::CharAt(*m, column, row); }
  uint8_t Attr(int column, int row) const { return host::AttributeAt(*m, column, row); }
  std::pair<int, int> Cursor() const {
    int column = 0, row = 0;
    host::CursorAt(*m, column, row);
    return {column, row};
  }
  // Times the speaker was switched on: one per bell.
  size_t Bells() const {
    size_t n = 0;
    for (const auto& tone : host.tones) n += tone.hz != 0;
    return n;
  }
};

// Runs f and answers the code it ended the program with; -1 when it returned normally.
template <typename F>
int EndCode(F&& f) {
  try {
    f();
  } catch (const pc::ProgramEnd& end) {
    return end.code;
  }
  return -1;
}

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

// A fresh folder that is the current directory while the object lives.
struct ScratchFolder {
  std::filesystem::path path, previous;

  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "apply_test.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
    previous = std::filesystem::current_path();
    std::filesystem::current_path(path);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string Read(const std::string& name) const {
    std::ifstream in(path / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path / name, std::ios::binary) << bytes;
  }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace apply_test
