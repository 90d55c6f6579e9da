/*
 * Finds the packshot program next to the running test binary, runs shell command lines and
 * captures their standard output and exit status, and reads whole files. The fixture skips a test
 * when packshot is missing, otherwise creates a scratch folder before each test and removes it
 * afterwards.
 */
#include "packshot_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace shot_test {

namespace fs = std::filesystem;

// /proc/self/exe resolves to this test binary, so packshot must sit in the same directory.
fs::path Packshot() { return fs::read_symlink("/proc/self/exe").parent_path() / "packshot"; }

Result Shell(const std::string& command) {
  Result r{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 65536> buffer;
  size_t got;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), got);
  const int status = pclose(pipe);
  // A command killed by a signal reports -1, the same value as a failed popen.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Embedded single quotes are not escaped.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void PackshotFixture::SetUp() {
  if (!fs::exists(Packshot())) GTEST_SKIP() << "packshot is not built beside the tests";
  // The name depends only on the pid, so every test in one run uses the same path; TearDown's
  // removal is what makes it fresh.
  dir_ = fs::temp_directory_path() / ("packshot_test_" + std::to_string(getpid()));
  fs::create_directories(dir_);
}

void PackshotFixture::TearDown() {
  // dir_ stays empty when SetUp skipped before setting it, so nothing is removed.
  if (!dir_.empty()) fs::remove_all(dir_);
}

std::string PackshotFixture::File(const std::string& name, const std::string& bytes) {
  const fs::path p = dir_ / name;
  // The temporary stream is flushed and closed at the end of the statement, so the file is
  // complete before its path is returned.
  std::ofstream(p, std::ios::binary) << bytes;
  return p.string();
}

}  // namespace shot_test
