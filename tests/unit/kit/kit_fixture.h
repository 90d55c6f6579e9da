// What the kit tests share: a PC on the script host with its console started, and a scratch
// directory that goes away with the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "host/script_host.h"
#include "kit/console.h"
#include "pc/machine.h"
#include "pc/program_end.h"

namespace kit_test {

struct Pc {
  host::ScriptHost host;
  std::unique_ptr<pc::Machine> m = std::make_unique<pc::Machine>();
  kit::Console con{};

  explicit Pc(pc::Adapter adapter = pc::Adapter::Vga) {
    pc::PowerOn(*m, adapter, &host);
    kit::InitConsole(con, *m);
  }
  std::string Row(int row) const { return host::ScreenRowTrimmed(*m, row); }
  uint8_t Attr(int column, int row) const { return host::AttributeAt(*m, column, row); }
  std::pair<int, int> Cursor() const {
    int column = 0, row = 0;
    host::CursorAt(*m, column, row);
    return {column, row};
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

struct ScratchDir {
  std::filesystem::path path;

  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kit_test.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string operator/(const std::string& name) const { return (path / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string full = *this / name;
    std::ofstream(full, std::ios::binary) << bytes;
    return full;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(*this / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

}  // namespace kit_test
