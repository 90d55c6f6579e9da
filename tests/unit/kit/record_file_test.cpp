// The record file: created or replaced, written exactly, and an old file that outlives every
// failed or abandoned write.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "kit/program_end.h"
#include "kit/record_file.h"
#include "support/console_fixture.h"
#include "support/scratch_dir.h"

namespace {

using kit::IoCheck;
using support::EndCode;
using Pc = support::ConsolePc<>;
using support::ScratchDir;

std::vector<uint8_t> Record(uint8_t seed) {
  std::vector<uint8_t> r(580);
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(seed + i * 7);
  return r;
}

std::string Bytes(const std::vector<uint8_t>& r) { return std::string(r.begin(), r.end()); }

size_t Entries(const ScratchDir& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path)) ++n;
  return n;
}

// Lets a test's writes fail with "file too large" beyond `bytes`, as a full disk would.
struct FileSizeLimit {
  rlimit old{};
  explicit FileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
};

TEST(RecordFile, CreatesOrReplacesAFileOfExactlyOneRecord) {
  const struct {
    const char* existing;  // a file there before, or none
    bool replaced;         // whether the record takes its place
  } cases[] = {
      {nullptr, false},
      {"BOARD.APP", true},
      {"Board.app", false},  // a name differing only in case is another file, left alone
  };
  uint8_t seed = 1;
  for (const auto& c : cases) {
    const std::string what = c.existing ? c.existing : "none";
    ScratchDir dir;
    const std::string old(2000, 'o');
    if (c.existing) dir.Write(c.existing, old);
    Pc p;
    kit::RecordFile file{};
    const auto record = Record(seed++);
    kit::CreateRecordFile(p.con, file, dir / "BOARD.APP", 580, IoCheck::Off);
    EXPECT_EQ(kit::IoResult(p.con), 0) << what;
    kit::WriteRecord(p.con, file, record, IoCheck::Auto);
    kit::CloseRecordFile(p.con, file, IoCheck::Auto);
    EXPECT_EQ(dir.Read("BOARD.APP"), Bytes(record)) << what;
    if (c.existing && !c.replaced) {
      EXPECT_EQ(dir.Read(c.existing), old) << what;
    }
    // Nothing else left behind.
    EXPECT_EQ(Entries(dir), c.existing && !c.replaced ? 2u : 1u) << what;
  }
}

TEST(RecordFile, AnExistingFileSurvivesAnAbandonedWrite) {
  ScratchDir dir;
  dir.Write("KEEP.APP", "old contents");
  {
    Pc p;
    kit::RecordFile file{};
    const auto record = Record(3);
    kit::CreateRecordFile(p.con, file, dir / "KEEP.APP", 580, IoCheck::Off);
    kit::WriteRecord(p.con, file, record, IoCheck::Auto);
    // The program ends before the close (Escape, Ctrl-Break, a run-time error elsewhere).
    EXPECT_EQ(EndCode([] { kit::EndProgram(0); }), 0);
    EXPECT_EQ(dir.Read("KEEP.APP"), "old contents");
  }
  EXPECT_EQ(dir.Read("KEEP.APP"), "old contents");
  EXPECT_EQ(Entries(dir), 1u);
}

TEST(RecordFile, AnExistingFileSurvivesAFailedWrite) {
  ScratchDir dir;
  dir.Write("KEEP.APP", "old contents");
  const auto record = Record(4);
  {
    // Without the check the error is held; closing drops the unfinished file.
    Pc p;
    kit::RecordFile file{};
    kit::CreateRecordFile(p.con, file, dir / "KEEP.APP", 580, IoCheck::Off);
    ASSERT_EQ(kit::IoResult(p.con), 0);
    {
      FileSizeLimit limit(100);
      kit::WriteRecord(p.con, file, record, IoCheck::Off);
    }
    kit::CloseRecordFile(p.con, file, IoCheck::Off);
    EXPECT_EQ(kit::IoResult(p.con), 101);
    EXPECT_EQ(dir.Read("KEEP.APP"), "old contents");
    EXPECT_EQ(Entries(dir), 1u);
  }
  {
    // Under the automatic check the write is a run-time error.
    Pc p;
    kit::RecordFile file{};
    kit::CreateRecordFile(p.con, file, dir / "KEEP.APP", 580, IoCheck::Off);
    ASSERT_EQ(kit::IoResult(p.con), 0);
    int code = 0;
    {
      FileSizeLimit limit(100);
      code = EndCode([&] { kit::WriteRecord(p.con, file, record, IoCheck::Auto); });
    }
    EXPECT_EQ(code, 101);
    EXPECT_EQ(p.Row(1), "Runtime error 101 at WriteRecord.");
    EXPECT_EQ(dir.Read("KEEP.APP"), "old contents");
  }
  EXPECT_EQ(Entries(dir), 1u);
}

TEST(RecordFile, CreateFailuresGiveTheDosError) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path / "adir");
  const std::pair<std::string, uint16_t> cases[] = {
      {dir / "nodir/X.APP", 3},
      {dir / "adir", 5},
      {"", 3},
  };
  for (const auto& [name, code] : cases) {
    Pc p;
    kit::RecordFile file{};
    kit::CreateRecordFile(p.con, file, name, 580, IoCheck::Off);
    EXPECT_EQ(kit::IoResult(p.con), code) << name;
    EXPECT_FALSE(file.open());
  }
  Pc p;
  kit::RecordFile file{};
  EXPECT_EQ(EndCode([&] {
              kit::CreateRecordFile(p.con, file, dir / "nodir/X.APP", 580, IoCheck::Auto);
            }),
            3);
  EXPECT_EQ(p.Row(1), "Runtime error 3 at CreateRecordFile.");
}

TEST(RecordFile, CreatingInAReadOnlyPlaceIsAccessDenied) {
  ScratchDir dir;
  const std::filesystem::path locked = dir.path / "locked";
  std::filesystem::create_directory(locked);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_exec);
  // The superuser writes anywhere: then take a place the kernel keeps read-only for everyone.
  std::string place = (locked / "X.APP").string();
  if (access(locked.c_str(), W_OK) == 0) {
    place = "/sys/X.APP";
    bool refuses = std::filesystem::is_directory("/sys");
    if (refuses) {
      const int fd = open(place.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
      if (fd >= 0) {
        close(fd);
        unlink(place.c_str());
        refuses = false;
      }
    }
    if (!refuses) GTEST_SKIP() << "no read-only place to try";
  }
  Pc p;
  kit::RecordFile file{};
  kit::CreateRecordFile(p.con, file, place, 580, IoCheck::Off);
  EXPECT_EQ(kit::IoResult(p.con), 5) << place;
}

TEST(RecordFile, DroppedBeforeTheCloseItIsAbandonedAndTheOldFileStays) {
  ScratchDir dir;
  dir.Write("KEEP.APP", "old contents");
  Pc p;
  {
    kit::RecordFile file{};
    kit::CreateRecordFile(p.con, file, dir / "KEEP.APP", 580, IoCheck::Auto);
    kit::WriteRecord(p.con, file, Record(6), IoCheck::Auto);
    kit::RecordFile moved = std::move(file);
    EXPECT_FALSE(file.open());
    EXPECT_TRUE(moved.open());
    EXPECT_EQ(Entries(dir), 1u);  // the new file has no name until it is closed
  }
  EXPECT_TRUE(p.m->files.open.empty());
  EXPECT_EQ(dir.Read("KEEP.APP"), "old contents");
  EXPECT_EQ(Entries(dir), 1u);
}

// A run ended by a signal between the create and the close, SIGKILL included, leaves the old
// file as it was and nothing beside it.
TEST(RecordFile, ASignalBeforeTheCloseLeavesNothingBehind) {
  for (const int signal : {SIGINT, SIGTERM, SIGKILL}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    ScratchDir dir;
    dir.Write("KEEP.APP", "old contents");
    const pid_t pid = fork();
    if (pid == 0) {
      std::signal(signal, SIG_DFL);
      Pc p;
      for (const char* name : {"KEEP.APP", "NEW.APP"}) {  // one replaced, one new
        auto* file = new kit::RecordFile{};  // never destroyed: the signal ends the process first
        kit::CreateRecordFile(p.con, *file, dir / name, 580, IoCheck::Auto);
        kit::WriteRecord(p.con, *file, Record(9), IoCheck::Auto);
      }
      raise(signal);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(dir.Read("KEEP.APP"), "old contents");
    EXPECT_EQ(Entries(dir), 1u);
  }
}

TEST(RecordFile, ARecordOfAnotherSizeIsRefused) {
  ScratchDir dir;
  Pc p;
  kit::RecordFile file{};
  kit::CreateRecordFile(p.con, file, dir / "X.APP", 580, IoCheck::Auto);
  const std::vector<uint8_t> shorter(579, 1);
  EXPECT_THROW(kit::WriteRecord(p.con, file, shorter, IoCheck::Auto), std::invalid_argument);
  kit::WriteRecord(p.con, file, Record(7), IoCheck::Auto);
  kit::CloseRecordFile(p.con, file, IoCheck::Auto);
  EXPECT_EQ(dir.Read("X.APP"), Bytes(Record(7)));  // nothing of the refused record
}

// Sets the process's umask for one test and puts the old one back.
struct Umask {
  mode_t old;
  explicit Umask(mode_t mask) : old(umask(mask)) {}
  ~Umask() { umask(old); }
};

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

void WriteOneRecord(const std::string& path, uint8_t seed) {
  Pc p;
  kit::RecordFile file{};
  kit::CreateRecordFile(p.con, file, path, 580, IoCheck::Auto);
  kit::WriteRecord(p.con, file, Record(seed), IoCheck::Auto);
  kit::CloseRecordFile(p.con, file, IoCheck::Auto);
}

// The record holds a person's name and phone number: a new file gets what a plain create gives
// under the user's umask (0600 under 077), never more.
TEST(RecordFile, ANewFileGetsTheModeOfAPlainCreate) {
  const std::pair<mode_t, mode_t> cases[] = {{077, 0600}, {022, 0644}, {002, 0664}, {027, 0640}};
  for (const auto& [mask, mode] : cases) {
    ScratchDir dir;
    Umask set(mask);
    WriteOneRecord(dir / "NEW.APP", 8);
    EXPECT_EQ(ModeOf(dir / "NEW.APP"), mode) << std::oct << "umask " << mask;
  }
}

TEST(RecordFile, AReplacedFileKeepsItsMode) {
  for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0664}}) {
    ScratchDir dir;
    const std::string path = dir.Write("OLD.APP", "old contents");
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    Umask set(022);
    WriteOneRecord(path, 9);
    EXPECT_EQ(ModeOf(path), mode) << std::oct << mode;
    EXPECT_EQ(dir.Read("OLD.APP"), Bytes(Record(9)));
  }
}

// The record replaces the link itself: a file the link points to elsewhere is never written.
TEST(RecordFile, WritingThroughASymlinkReplacesTheLinkNotItsTarget) {
  ScratchDir dir;
  const std::string target = dir.Write("TARGET.APP", "target contents");
  const std::string link = dir / "LINK.APP";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  WriteOneRecord(link, 10);
  struct stat st {};
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(dir.Read("LINK.APP"), Bytes(Record(10)));
  EXPECT_EQ(dir.Read("TARGET.APP"), "target contents");
}

TEST(RecordFile, WritingOrClosingWithoutAnOpenFileIsError103) {
  Pc p;
  kit::RecordFile file{};
  const auto record = Record(5);
  kit::WriteRecord(p.con, file, record, IoCheck::Off);
  EXPECT_EQ(kit::IoResult(p.con), 103);
  kit::CloseRecordFile(p.con, file, IoCheck::Off);
  EXPECT_EQ(kit::IoResult(p.con), 103);
}

}  // namespace
