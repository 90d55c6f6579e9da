// packshot --png-dir from the outside: many files in one run on several threads, the failures
// reported and the rest drawn exactly as --png draws each, the names, the list of names read as
// it is needed, and a run stopped by a signal leaving only whole pictures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "packshot_run.h"
#include "picture_reference.h"
#include "shot/batch_names.h"
#include "shot/batch_progress.h"

namespace {

namespace fs = std::filesystem;
using namespace shot_test;

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  if (fs::exists(dir))
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Art of `rows` numbered rows in changing colours, so every file draws a different picture.
std::string Art(int seed, int rows) {
  std::string art;
  for (int i = 0; i < rows; ++i)
    art += "\x1b[" + std::to_string(30 + (seed + i) % 8) + ";4" + std::to_string((seed * 3 + i) % 8) + "mrow " +
           std::to_string(seed) + "." + std::to_string(i) + "\x1b[0m\r\n";
  return art;
}

class PackshotBatch : public PackshotFixture {
 protected:
  std::string Out() const { return (dir_ / "out").string(); }
  // `packshot --png FILE` of one file on its own, for comparison.
  std::string SinglePicture(const std::string& file, const std::string& options = "") {
    const std::string png = (dir_ / "single.png").string();
    EXPECT_EQ(Shell(Cmd(options + " --png " + Quote(png) + " " + Quote(file))).status, 0) << file;
    return ReadAll(png);
  }
};

TEST_F(PackshotBatch, FailuresAreOneLineEachAndTheRestAreDrawnAsAlone) {
  std::vector<std::string> good;
  for (int i = 0; i < 6; ++i) good.push_back(File("art" + std::to_string(i) + ".ans", Art(i, 10 + i * 7)));
  const std::string tooTall = File("tall.ans", std::string(10100, '\n'));
  fs::create_directory(dir_ / "folder");
  const std::string args = Quote(good[0]) + " " + Quote((dir_ / "missing.ans").string()) + " " + Quote(good[1]) +
                           " " + Quote(good[2]) + " " + Quote(tooTall) + " " + Quote((dir_ / "folder").string()) +
                           " " + Quote(good[3]) + " " + Quote(good[4]) + " " + Quote(good[5]) + " " +
                           Quote((dir_ / "folder").string() + "/");
  const Result r = Shell(Cmd("--png-dir " + Quote(Out()) + " -j 2 " + args + " 2>&1"));
  EXPECT_EQ(r.status, 1);
  // One line for each failure, naming the file, and nothing else on a stream that is no terminal.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4) << r.out;
  EXPECT_NE(r.out.find("missing.ans: no such file"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("tall.ans: the picture would be more than"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("folder: cannot be read"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("folder/: has no file name"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\r"), std::string::npos) << "no progress line";

  // A failed file still took its name; only whole pictures of the good files are there.
  EXPECT_EQ(Listing(Out()), (std::vector<std::string>{"art0.ans.png", "art1.ans.png", "art2.ans.png", "art3.ans.png",
                                                      "art4.ans.png", "art5.ans.png"}));
  for (const std::string& file : good)
    EXPECT_EQ(ReadAll(fs::path(Out()) / (fs::path(file).filename().string() + ".png")), SinglePicture(file)) << file;
}

TEST_F(PackshotBatch, OneThreadAndTwoDrawTheSamePicturesUnderTheSameNames) {
  std::string args;
  for (int i = 0; i < 12; ++i) {
    // Every third file shares its name with one in another folder.
    const fs::path folder = dir_ / ("in" + std::to_string(i % 3));
    fs::create_directories(folder);
    const std::string name = "piece" + std::to_string(i / 3) + ".ans";
    // Some files with Unix line ends, which --newline reads otherwise.
    std::string art = Art(i, 5 + i * 11);
    if (i % 2 != 0) art.erase(std::remove(art.begin(), art.end(), '\r'), art.end());
    std::ofstream(folder / name, std::ios::binary) << art;
    args += " " + Quote((folder / name).string());
  }
  for (const char* options : {"", "--raw --closing", "--screen --ice --9px", "--newline=pc"}) {
    SCOPED_TRACE(options);
    const std::string one = (dir_ / "one").string(), two = (dir_ / "two").string();
    fs::remove_all(one);
    fs::remove_all(two);
    ASSERT_EQ(Shell(Cmd(std::string(options) + " -j 1 --png-dir " + Quote(one) + args)).status, 0);
    ASSERT_EQ(Shell(Cmd(std::string(options) + " --png-dir=" + Quote(two) + " --jobs=2" + args)).status, 0);
    const std::vector<std::string> names = Listing(one);
    ASSERT_EQ(names.size(), 12u);
    ASSERT_EQ(Listing(two), names);
    for (const std::string& name : names) EXPECT_EQ(ReadAll(fs::path(one) / name), ReadAll(fs::path(two) / name)) << name;
    // The first file of a name keeps it; later ones are numbered in the order given.
    EXPECT_EQ(ReadAll(fs::path(two) / "piece1.ans.png"), SinglePicture((dir_ / "in0/piece1.ans").string(), options));
    EXPECT_EQ(ReadAll(fs::path(two) / "piece1.ans~2.png"), SinglePicture((dir_ / "in1/piece1.ans").string(), options));
    EXPECT_EQ(ReadAll(fs::path(two) / "piece1.ans~3.png"), SinglePicture((dir_ / "in2/piece1.ans").string(), options));
  }
}

TEST(PictureNames, TheBaseNameThenNumbersInOrder) {
  shot::PictureNames names{};
  EXPECT_EQ(shot::ClaimPictureName(names, "a/X.ANS"), "X.ANS.png");
  EXPECT_EQ(shot::ClaimPictureName(names, "b/c/X.ANS"), "X.ANS~2.png");
  // A file whose own name is the one a clash made gets the next free one.
  EXPECT_EQ(shot::ClaimPictureName(names, "X.ANS~2"), "X.ANS~2~2.png");
  EXPECT_EQ(shot::ClaimPictureName(names, "X.ANS"), "X.ANS~3.png");
  EXPECT_EQ(shot::ClaimPictureName(names, "x.ans"), "x.ans.png");
  for (const char* none : {"", "dir/", ".", "..", "a/..", "/"}) EXPECT_EQ(shot::ClaimPictureName(names, none), "") << none;
}

TEST(ProgressLine, CountsTheBarAndThePace) {
  EXPECT_EQ(shot::ProgressLine(0, 0, 10, 0), "packshot: [--------------------]   0% 0/10");
  EXPECT_EQ(shot::ProgressLine(5, 1, 10, 500), "packshot: [##########----------]  50% 5/10, 1 failed, 10/s");
  EXPECT_EQ(shot::ProgressLine(10, 0, 10, 2000), "packshot: [####################] 100% 10/10, 5/s");
  EXPECT_EQ(shot::ProgressLine(1234, 0, -1, 1000), "packshot: 1234 files, 1234/s");
  EXPECT_LE(shot::ProgressLine(999999999999, 999999999999, 999999999999, 1).size(), 79u);
}

TEST_F(PackshotBatch, TheListIsReadAsTheFilesAreNeeded) {
  const std::string first = File("first.ans", Art(1, 3)), second = File("second.ans", Art(2, 3));
  // The second name is written only once the first picture exists: a run that read the whole
  // list before drawing would wait forever, here until the writer gives up after 10 s.
  const std::string gaveUp = (dir_ / "gave-up").string();
  const std::string writer = "{ printf '%s\\n\\n' " + Quote(first) + "; i=0; while [ ! -e " +
                             Quote(Out() + "/first.ans.png") + " ]; do i=$((i+1)); if [ $i -gt 200 ]; then : > " +
                             Quote(gaveUp) + "; break; fi; sleep 0.05; done; printf '%s' " + Quote(second) + "; }";
  const Result r = Shell(writer + " | " + Cmd("--png-dir " + Quote(Out()) + " --files-from - 2>&1"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(fs::exists(gaveUp)) << "the first file was drawn only after the list ended";
  EXPECT_EQ(Listing(Out()), (std::vector<std::string>{"first.ans.png", "second.ans.png"}));

  // Names that end with a NUL byte may hold line ends; FILE arguments come before the list.
  const std::string odd = File("two\nlines.ans", Art(3, 4));
  const std::string list = File("list", odd + std::string(1, '\0') + first + std::string(1, '\0'));
  fs::remove_all(Out());
  ASSERT_EQ(Shell(Cmd("--png-dir " + Quote(Out()) + " --files-from " + Quote(list) + " --null " + Quote(first))).status,
            0);
  EXPECT_EQ(Listing(Out()), (std::vector<std::string>{"first.ans.png", "first.ans~2.png", "two\nlines.ans.png"}));
  EXPECT_EQ(ReadAll(fs::path(Out()) / "two\nlines.ans.png"), SinglePicture(odd));
}

TEST_F(PackshotBatch, RefusedCommandLines) {
  const std::string art = File("art.ans", Art(0, 2));
  const struct {
    std::string args, says;
  } cases[] = {
      {"--png-dir OUT -", "- has no name for its picture"},
      {"--png-dir OUT -j 0 " + art, "-j takes a number"},
      {"--png-dir OUT -j 300 " + art, "-j takes a number"},
      {"--png-dir OUT -jx " + art, "-j takes a number"},
      {"-j 2 " + art, "go with --png-dir"},
      {"--files-from - " + art, "go with --png-dir"},
      {"--png-dir OUT --dump " + art, "does not go with"},
      {"--png-dir OUT --color " + art, "--color goes with the printed text"},
      {"--png-dir OUT --null " + art, "--null goes with --files-from"},
      {"--png-dir OUT", "no FILE given"},
      {"--png-dir", "needs the folder"},
      {art + " " + art, "one FILE only"},
  };
  for (const auto& c : cases) {
    const Result r = Shell("cd " + Quote(dir_.string()) + " && " + Cmd(c.args + " 2>&1"));
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
  }
  EXPECT_FALSE(fs::exists(dir_ / "OUT"));
  // The folder is made when missing, but not its parents; a file in its place is refused.
  const Result r = Shell(Cmd("--png-dir " + Quote((dir_ / "no/such").string()) + " " + Quote(art) + " 2>&1"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("no/such: No such file or directory"), std::string::npos) << r.out;
  EXPECT_EQ(Shell(Cmd("--png-dir " + Quote(art) + " " + Quote(art) + " 2>&1")).out.find("is not a folder") ==
                std::string::npos,
            false);
}

// Starts packshot with these arguments, standard error into `errors`, outside any shell so
// that SIGINT is not ignored as it is for a shell's background job.
pid_t StartPackshot(const std::vector<std::string>& args, const std::string& errors) {
  std::vector<char*> argv;
  std::string program = Packshot().string();
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, STDERR_FILENO);
    signal(SIGINT, SIG_DFL);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

TEST_F(PackshotBatch, AStoppedRunLeavesOnlyWholePictures) {
  // Long files (a thousand rows each), so a signal is likely to come while one is being drawn.
  std::vector<std::string> args;
  constexpr int kFiles = 200;
  const std::string art = Art(7, 1000);
  for (int i = 0; i < kFiles; ++i) args.push_back(File("f" + std::to_string(i) + ".ans", art));
  const std::string reference = SinglePicture(args.front());
  for (const int sig : {SIGINT, SIGTERM}) {
    for (const char* mode : {"", "--raw"}) {
      SCOPED_TRACE(std::to_string(sig) + " " + mode);
      fs::remove_all(Out());
      std::vector<std::string> command = {"-j", "2", "--png-dir", Out()};
      if (*mode) command.push_back(mode);
      command.insert(command.end(), args.begin(), args.end());
      const std::string errors = (dir_ / "errors").string();
      const pid_t pid = StartPackshot(command, errors);
      ASSERT_GT(pid, 0);
      // Stopped once the first pictures are there, in the middle of the others.
      for (int i = 0; i < 2000 && Listing(Out()).size() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      kill(pid, sig);
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
      EXPECT_NE(ReadAll(errors).find("stopped by signal " + std::to_string(sig)), std::string::npos) << ReadAll(errors);
      const std::vector<std::string> names = Listing(Out());
      EXPECT_GE(names.size(), 3u);
      EXPECT_LT(names.size(), static_cast<size_t>(kFiles)) << "the run ended before the signal";
      for (const std::string& name : names) {
        ASSERT_EQ(name.substr(name.size() - 4), ".png") << name << " is no finished picture";
        EXPECT_EQ(ReadAll(fs::path(Out()) / name), reference) << name;
      }
    }
  }
}

}  // namespace
