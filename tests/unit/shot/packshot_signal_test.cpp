// packshot --png given a signal while it writes a large picture: the first stop signal lets the
// picture finish, a second one (or SIGKILL) ends the process, and nothing is left in the folder
// but the whole picture or nothing, never a part of it or a file under another name. Where
// unnamed files exist even SIGKILL leaves nothing; where they do not, the signals that end a run
// from outside wait until the named file is gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
  int times;  // 1: a request to stop; 2: the second one ends the process
};

class SignalledRun : public PackshotFixture {
 protected:
  pid_t Start(const std::string& art, const std::string& png, bool unnamedRefused, bool smallest = false) {
    const pid_t pid = fork();
    if (pid == 0) {
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);  // SIGQUIT would leave a core file of its own
      if (unnamedRefused) {
        setenv("LD_PRELOAD", PACK_REFUSE_UNNAMED, 1);
        setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
      }
      const std::string program = Packshot().string();
      if (smallest)
        execl(program.c_str(), program.c_str(), "--smallest", "--png", png.c_str(), art.c_str(), static_cast<char*>(nullptr));
      else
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

  // Waits until the process writes its picture; false when it ended first or never did.
  bool WaitUntilWriting(pid_t pid, const std::string& art, int& status) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && waitpid(pid, &status, WNOHANG) == 0) {
      if (Writing(pid, art)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
};

class PackshotSignal : public SignalledRun, public ::testing::WithParamInterface<Case> {};

// --smallest takes seconds over a picture this large, during which a named file holds the
// ending signals off; the deflater looks for them between stretches of its work, so a signal
// that ends the process (SIGUSR1: no handler, nothing to finish first) ends the run at once,
// not when the picture is deflated.
TEST_F(SignalledRun, TheSmallestPictureStopsSoonForASignal) {
  const std::string art = File("LARGE.ANS", LargeArt());
  const std::string png = (dir_ / "out.png").string();
  const pid_t pid = Start(art, png, true, true);
  ASSERT_GT(pid, 0);
  int status = 0;
  const bool writing = WaitUntilWriting(pid, art, status);
  if (!writing) kill(pid, SIGKILL), waitpid(pid, &status, 0);
  ASSERT_TRUE(writing) << "packshot ended before it wrote, status " << status;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well into the picture
  const auto signalled = std::chrono::steady_clock::now();
  kill(pid, SIGUSR1);
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGUSR1) << "status " << status;
  EXPECT_LT(seconds, 2.0);
  EXPECT_FALSE(fs::exists(png));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "only the art is left";
}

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
    for (int i = 0; i < c.times; ++i) {
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      kill(pid, c.signal);
    }
    waitpid(pid, &status, 0);
  } else {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(writing) << "packshot ended before it wrote, status " << status;
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  // A second signal ends the process unless the picture was done first, or (named) both came
  // while the ending signals were held off and counted as one. Either way the folder holds the
  // whole picture or none.
  const bool finished = c.signal != SIGKILL && WIFEXITED(status);
  if (finished) {
    EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 128 + c.signal) << "status " << status;
    EXPECT_EQ(left, (std::vector<std::string>{"LARGE.ANS", "out.png"}));
    const std::string picture = ReadAll(png);
    EXPECT_EQ(picture.substr(picture.size() >= 8 ? picture.size() - 8 : 0), std::string("IEND\xAE\x42\x60\x82", 8))
        << "the picture is whole";
  } else {
    EXPECT_TRUE(c.times == 2 || c.signal == SIGKILL) << "one stop signal lets the picture finish";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
    EXPECT_EQ(left, std::vector<std::string>{"LARGE.ANS"});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, PackshotSignal,
    ::testing::Values(Case{SIGINT, false, 1}, Case{SIGINT, false, 2}, Case{SIGTERM, false, 2},
                      Case{SIGHUP, false, 2}, Case{SIGQUIT, false, 2}, Case{SIGKILL, false, 1},
                      Case{SIGINT, true, 1}, Case{SIGINT, true, 2}, Case{SIGTERM, true, 2}, Case{SIGHUP, true, 2},
                      Case{SIGQUIT, true, 2}),
    [](const auto& info) {
      return std::string(sigabbrev_np(info.param.signal)) + (info.param.times == 2 ? "Twice" : "Once") +
             (info.param.unnamedRefused ? "_NamedFile" : "_UnnamedFile");
    });

}  // namespace
