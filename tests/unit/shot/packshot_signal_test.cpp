// packshot --png ended by a signal while it writes a large picture: nothing is left in the folder,
// neither a part of the picture nor a file under another name. Where unnamed files exist even
// SIGKILL leaves nothing; where they do not, the signals that end a run from outside wait until
// the named file is gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "packshot_run.h"

namespace {

namespace fs = std::filesystem;
using namespace shot_test;

// 9000 rows of 79 cells, each in colours of its own: seconds of compressing, a few ms of drawing.
std::string LargeArt() {
  std::mt19937 random(1);
  std::string art;
  for (int row = 0; row < 9000; ++row) {
    for (int column = 0; column < 79; ++column) {
      art += "\x1b[" + std::to_string(30 + random() % 8) + ";" + std::to_string(40 + random() % 8) + "m";
      art += static_cast<char>('!' + random() % 90);
    }
    art += "\r\n";
  }
  return art;
}

struct Case {
  int signal;
  bool unnamedRefused;
};

class PackshotSignal : public PackshotFixture, public ::testing::WithParamInterface<Case> {
 protected:
  pid_t Start(const std::string& art, const std::string& png, bool unnamedRefused) {
    const pid_t pid = fork();
    if (pid == 0) {
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);  // SIGQUIT would leave a core file of its own
      if (unnamedRefused) {
        setenv("LD_PRELOAD", PACK_REFUSE_UNNAMED, 1);
        setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
      }
      const std::string program = Packshot().string();
      execl(program.c_str(), program.c_str(), "--png", png.c_str(), art.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }

  // True once the process holds a file of the folder other than the art open: its picture.
  bool Writing(pid_t pid, const std::string& art) {
    const std::string folder = fs::canonical(dir_).string() + "/";
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
      const std::string target = fs::read_symlink(fd.path(), error).string();
      if (!error && target.rfind(folder, 0) == 0 && target != fs::canonical(art).string()) return true;
    }
    return false;
  }
};

TEST_P(PackshotSignal, LeavesNoFileBehind) {
  const Case c = GetParam();
  const std::string art = File("LARGE.ANS", LargeArt());
  const std::string png = (dir_ / "out.png").string();
  const pid_t pid = Start(art, png, c.unnamedRefused);
  ASSERT_GT(pid, 0);
  bool writing = false;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!writing && std::chrono::steady_clock::now() < deadline && waitpid(pid, &status, WNOHANG) == 0) {
    writing = Writing(pid, art);
    if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (writing) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // well into the picture
    kill(pid, c.signal);
    waitpid(pid, &status, 0);
  } else {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(writing) << "packshot ended before it wrote, status " << status;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"LARGE.ANS"});
}

INSTANTIATE_TEST_SUITE_P(
    Signals, PackshotSignal,
    ::testing::Values(Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGQUIT, false},
                      Case{SIGKILL, false}, Case{SIGINT, true}, Case{SIGTERM, true}, Case{SIGHUP, true},
                      Case{SIGQUIT, true}),
    [](const auto& info) {
      return std::string(sigabbrev_np(info.param.signal)) + (info.param.unnamedRefused ? "_NamedFile" : "_UnnamedFile");
    });

}  // namespace
