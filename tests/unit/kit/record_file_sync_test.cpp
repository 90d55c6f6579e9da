// The record file reaches the disk before it counts as written: the new file is synced before
// the rename or link that commits it, and the directory after, so a crash never leaves the old
// name pointing at nothing. fsync, rename and linkat are wrapped for this program to watch the order.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/record_file.h"
#include "support/console_fixture.h"
#include "support/scratch_dir.h"

namespace {

// What the test watches; only one test runs at a time in this program.
bool watching = false;
std::vector<std::string> calls;

std::string PathOf(int fd) {
  char link[64];
  char path[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  return n < 0 ? std::string("?") : std::string(path, static_cast<size_t>(n));
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
  if (watching) calls.push_back("fsync " + PathOf(fd));
  static const auto real = Next<int (*)(int)>("fsync");
  return real(fd);
}

// A new file gets its name by a rename, or by a link where it had none while written.
extern "C" int rename(const char* from, const char* to) {
  static const auto real = Next<int (*)(const char*, const char*)>("rename");
  const int result = real(from, to);
  if (watching && result == 0) calls.push_back(std::string("name ") + to);
  return result;
}

extern "C" int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  static const auto real = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
  const int result = real(fromDir, from, toDir, to, flags);
  if (watching && result == 0) calls.push_back(std::string("name ") + to);
  return result;
}

namespace {

TEST(RecordFileSync, TheFileIsSyncedBeforeItIsNamedAndTheDirectoryAfter) {
  support::ScratchDir dir;
  const std::string canonical = std::filesystem::canonical(dir.path).string();
  support::ConsolePc<> p;
  kit::RecordFile file{};
  kit::CreateRecordFile(p.con, file, dir / "BOARD.APP", 4, kit::IoCheck::Auto);
  const std::vector<uint8_t> record{1, 2, 3, 4};
  kit::WriteRecord(p.con, file, record, kit::IoCheck::Auto);
  calls.clear();
  watching = true;
  kit::CloseRecordFile(p.con, file, kit::IoCheck::Auto);
  watching = false;

  ASSERT_EQ(calls.size(), 3u) << testing::PrintToString(calls);
  EXPECT_EQ(calls[0].rfind("fsync " + canonical + "/", 0), 0u) << calls[0];
  EXPECT_EQ(calls[1], "name " + (dir / "BOARD.APP"));
  EXPECT_EQ(calls[2], "fsync " + canonical);
}

}  // namespace
