// Text files as the programs read them, and the held I/O error with and without the automatic
// check.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "kit/text_file.h"
#include "pc/dos.h"
#include "support/console_fixture.h"
#include "support/scratch_dir.h"

namespace {

using kit::IoCheck;
using support::EndCode;
using Pc = support::ConsolePc<>;
using support::ScratchDir;

// Reads an open file to its end the way the viewer shows one: pieces until the line ends, then
// NextLine. Each line comes back as its pieces joined by '|'.
std::vector<std::string> ReadOpenLines(Pc& p, std::unique_ptr<kit::TextFile> file, size_t n = 255) {
  std::vector<std::string> lines;
  while (!kit::TextEof(p.con, *file, IoCheck::Off)) {
    std::string line;
    bool first = true;
    while (!kit::TextEol(p.con, *file, IoCheck::Off)) {
      kit::CountedString<255> piece;
      kit::ReadText(p.con, *file, piece, n, IoCheck::Off);
      if (!first) line += '|';
      line += piece.Str();
      first = false;
    }
    kit::NextLine(p.con, *file, IoCheck::Off);
    lines.push_back(line);
    if (lines.size() > 1000) break;  // a reader that no longer moves on
  }
  kit::CloseText(p.con, *file, IoCheck::Off);
  EXPECT_EQ(kit::IoResult(p.con), 0);
  return lines;
}

std::vector<std::string> ReadLines(Pc& p, const std::string& path, size_t n = 255,
                                   kit::LineEnds rule = kit::LineEnds::Pc) {
  auto file = std::make_unique<kit::TextFile>();
  file->lineEnds = rule;
  kit::OpenText(p.con, *file, path, IoCheck::Off);
  EXPECT_EQ(kit::IoResult(p.con), 0);
  return ReadOpenLines(p, std::move(file), n);
}

TEST(TextFile, LineRules) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string a255(255, 'a'), b45(45, 'b');
  const Case cases[] = {
      {"CR LF lines", "one\r\ntwo\r\n", {"one", "two"}},
      {"CR alone ends a line", "a\rb\r", {"a", "b"}},
      {"only one LF is skipped", "a\r\n\nb\r\n", {"a", "\nb"}},
      {"LF alone is no line end", "a\nb\r\n", {"a\nb"}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"no final CR", "last", {"last"}},
      {"an empty line", "\r\n", {""}},
      {"empty file", "", {}},
      {"Ctrl-Z mid-line ends the data", std::string("ab\x1A" "cd\r\nef\r\n"), {"ab"}},
      {"Ctrl-Z at a line start", std::string("a\r\n\x1A" "b\r\n"), {"a"}},
      {"Ctrl-Z first", std::string("\x1A" "x"), {}},
      {"a 300-character line", std::string(a255 + b45 + "\r\nx"), {a255 + "|" + b45, "x"}},
      {"a 255-character line", std::string(a255 + "\r\nx"), {a255, "x"}},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    Pc p;
    EXPECT_EQ(ReadLines(p, dir.Write("t.txt", c.bytes)), c.lines) << c.what;
  }
}

// Files converted to Unix line ends: under the Auto rule a file with no CR before its first
// Ctrl-Z ends its lines with LF; one CR anywhere before it keeps the PC's rules, lone LFs and all.
TEST(TextFile, LineEndRules) {
  using kit::LineEnds;
  struct Case {
    const char* what;
    LineEnds rule;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"LF lines", LineEnds::Auto, "one\ntwo\n", {"one", "two"}},
      {"LF lines, no final LF", LineEnds::Auto, "one\n\ntwo", {"one", "", "two"}},
      {"one CR keeps the PC's rules", LineEnds::Auto, "a\nb\nc\r\nd\n", {"a\nb\nc", "d\n"}},
      {"CR LF lines", LineEnds::Auto, "one\r\ntwo\r\n", {"one", "two"}},
      {"a CR after the Ctrl-Z does not count", LineEnds::Auto, std::string("a\nb\n\x1A" "SAUCE\r\n"), {"a", "b"}},
      {"Ctrl-Z mid-line under LF", LineEnds::Auto, std::string("a\nb\x1A" "c\n"), {"a", "b"}},
      {"unix: a CR is a character", LineEnds::Unix, "a\r\nb\rc\n", {"a\r", "b\rc"}},
      {"pc: LF alone is no line end", LineEnds::Pc, "one\ntwo\n", {"one\ntwo\n"}},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    Pc p;
    EXPECT_EQ(ReadLines(p, dir.Write("t.txt", c.bytes), 255, c.rule), c.lines) << c.what;
  }
}

// The Auto rule is decided from the first buffer load: a CR there decides for the PC's rules, and
// none there decides for LF even when one comes later (a first line longer than the load).
TEST(TextFile, AutoLineEndsAreDecidedByTheFirstLoad) {
  const size_t load = sizeof(kit::TextFile::buffer);
  std::string lfFirst;
  while (lfFirst.size() < load) lfFirst += std::string(99, 'x') + "\n";
  ScratchDir dir;
  Pc p;
  const auto late = ReadLines(p, dir.Write("late.txt", lfFirst + "y\r\nz\n"), 255, kit::LineEnds::Auto);
  ASSERT_EQ(late.size(), lfFirst.size() / 100 + 2);
  EXPECT_EQ(late[late.size() - 2], "y\r");
  const auto early = ReadLines(p, dir.Write("early.txt", "\r" + lfFirst), 255, kit::LineEnds::Auto);
  ASSERT_EQ(early.size(), 2u);  // the CR ends an empty line; the LFs are characters
}

// A pipe hands the first load over in pieces: the reader goes on until a CR shows (or the load is
// full, or the data ends) before it decides, so the CR in the second piece counts.
TEST(TextFile, AutoLineEndsWaitForAPipesFirstLoad) {
  ScratchDir dir;
  const std::string fifo = (dir.path / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto writer = std::async(std::launch::async, [&fifo] {
    const int fd = open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    (void)!write(fd, "a\nb", 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    (void)!write(fd, "\r\nc\n", 4);
    close(fd);
  });
  Pc p;
  int handle = -1;
  ASSERT_EQ(pc::DosOpenStream(*p.m, fifo, handle), 0);
  auto file = std::make_unique<kit::TextFile>();
  file->lineEnds = kit::LineEnds::Auto;
  kit::AttachText(*file, pc::FileHandle(*p.m, handle));
  EXPECT_EQ(ReadOpenLines(p, std::move(file)), (std::vector<std::string>{"a\nb", "c\n"}));
  writer.get();
}

TEST(TextFile, ReadTextTakesAtMostNCharacters) {
  ScratchDir dir;
  Pc p;
  EXPECT_EQ(ReadLines(p, dir.Write("t.txt", "abcdefg\r\nhi"), 3),
            (std::vector<std::string>{"abc|def|g", "hi"}));
  EXPECT_EQ(ReadLines(p, dir.Write("t.txt", std::string(600, 'q')), 1000),
            (std::vector<std::string>{std::string(255, 'q') + "|" + std::string(255, 'q') + "|" +
                                      std::string(90, 'q')}));
}

TEST(TextFile, LineEndsAcrossTheReadBuffersEdge) {
  // The CR is the last byte of one buffer load and its LF the first of the next.
  const size_t load = sizeof(kit::TextFile::buffer);
  ScratchDir dir;
  Pc p;
  const auto lines =
      ReadLines(p, dir.Write("big.txt", std::string(load - 1, 'x') + "\r\n" + "y\r\n"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), 'x'), long(load - 1));
  EXPECT_EQ(lines[1], "y");
}

TEST(TextFile, NamesMatchWithoutRegardToCaseAndTakeBackslashes) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path / "Sub");
  dir.Write("Sub/ReadMe.Txt", "hello\r\n");
  Pc p;
  EXPECT_EQ(ReadLines(p, dir / "SUB\\README.TXT"), (std::vector<std::string>{"hello"}));
}

TEST(TextFile, OwnsItsHandleMovesItOnAndClosesItWhenDropped) {
  ScratchDir dir;
  const std::string path = dir.Write("A.TXT", "one\r\ntwo\r\n");
  Pc p;
  {
    auto file = std::make_unique<kit::TextFile>();
    kit::OpenText(p.con, *file, path, IoCheck::Auto);
    ASSERT_TRUE(file->open());
    ASSERT_EQ(p.m->files.open.size(), 1u);
    auto moved = std::make_unique<kit::TextFile>(std::move(*file));
    EXPECT_FALSE(file->open());  // the handle went with the move
    EXPECT_TRUE(moved->open());
    kit::CountedString<255> piece;
    kit::ReadText(p.con, *moved, piece, 255, IoCheck::Auto);
    EXPECT_EQ(piece.Str(), "one");
    kit::CloseText(p.con, *file, IoCheck::Auto);  // the moved-from file has nothing to close
    EXPECT_EQ(p.m->files.open.size(), 1u);
  }
  // Dropped without CloseText: the machine's table holds nothing any more.
  EXPECT_TRUE(p.m->files.open.empty());
}

TEST(TextFile, FailedOpenWithTheCheckOffHoldsTheErrorUntilFetched) {
  ScratchDir dir;
  const std::string other = dir.Write("other.txt", "data\r\n");
  Pc p;
  p.con.outputCheck = IoCheck::Off;  // as packview's console writes run
  auto file = std::make_unique<kit::TextFile>();
  auto second = std::make_unique<kit::TextFile>();
  kit::OpenText(p.con, *file, dir / "missing.txt", IoCheck::Off);

  // While held: the stream reads as ended, and the console and other files do nothing.
  EXPECT_TRUE(kit::TextEof(p.con, *file, IoCheck::Off));
  EXPECT_TRUE(kit::TextEol(p.con, *file, IoCheck::Off));
  kit::ConsoleWrite(p.con, "silenced");
  EXPECT_EQ(p.Row(1), "");
  EXPECT_EQ(p.Cursor(), std::make_pair(1, 1));
  kit::OpenText(p.con, *second, other, IoCheck::Off);
  EXPECT_FALSE(second->open());

  EXPECT_EQ(kit::IoResult(p.con), 2);
  EXPECT_EQ(kit::IoResult(p.con), 0);  // fetching cleared it

  // The file that failed to open counts as empty and raises nothing new.
  EXPECT_TRUE(kit::TextEof(p.con, *file, IoCheck::Off));
  kit::CountedString<255> piece("junk");
  kit::ReadText(p.con, *file, piece, 255, IoCheck::Off);
  EXPECT_TRUE(piece.Empty());
  kit::NextLine(p.con, *file, IoCheck::Off);
  kit::CloseText(p.con, *file, IoCheck::Off);
  EXPECT_EQ(kit::IoResult(p.con), 0);
  kit::ConsoleWrite(p.con, "back");
  EXPECT_EQ(p.Row(1), "back");
}

TEST(TextFile, OpenErrorsAreTheDosNumbers) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path / "adir");
  const std::pair<std::string, uint16_t> cases[] = {
      {dir / "missing.txt", 2},
      {dir / "nodir/missing.txt", 3},
      {dir / "adir", 5},
      {"", 2},
  };
  for (const auto& [name, code] : cases) {
    Pc p;
    kit::TextFile file{};
    kit::OpenText(p.con, file, name, IoCheck::Off);
    EXPECT_EQ(kit::IoResult(p.con), code) << name;
  }
}

// A FIFO without a writer would block the open for ever; a device is not a file to show.
TEST(TextFile, AFifoOrADeviceIsRefusedWithoutWaiting) {
  ScratchDir dir;
  const std::string fifo = dir / "pipe.ans";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {fifo, std::string("/dev/null"), std::string("/dev/zero")}) {
    Pc p;
    auto file = std::make_unique<kit::TextFile>();
    auto opened = std::async(std::launch::async, [&] {
      kit::OpenText(p.con, *file, name, IoCheck::Off);
      return kit::IoResult(p.con);
    });
    if (opened.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
      ADD_FAILURE() << name << ": the open still waits";
      close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // lets a waiting open go
    }
    EXPECT_EQ(opened.get(), 5) << name;
    EXPECT_FALSE(file->open()) << name;
  }
}

TEST(TextFile, FailedOpenUnderTheAutomaticCheckIsARuntimeError) {
  ScratchDir dir;
  Pc p;
  kit::GoToCell(p.con, 1, 5);
  kit::TextFile file{};
  EXPECT_EQ(EndCode([&] { kit::OpenText(p.con, file, dir / "missing.txt", IoCheck::Auto); }), 2);
  EXPECT_EQ(p.Row(5), "Runtime error 2 at OpenText.");
  EXPECT_EQ(p.Cursor(), std::make_pair(1, 6));
}

TEST(TextFile, AHeldErrorMeetsTheAutomaticCheckAtTheNextCheckedOperation) {
  ScratchDir dir;
  {
    // A checked file operation reports the held error as its own failure.
    Pc p;
    kit::TextFile file{};
    kit::OpenText(p.con, file, dir / "nodir/x", IoCheck::Off);
    EXPECT_EQ(EndCode([&] { kit::TextEof(p.con, file, IoCheck::Auto); }), 3);
    EXPECT_EQ(p.Row(1), "Runtime error 3 at TextEof.");
  }
  {
    // So does a checked console write: nothing of it is written.
    Pc p;
    kit::TextFile file{};
    kit::OpenText(p.con, file, dir / "missing", IoCheck::Off);
    EXPECT_EQ(EndCode([&] { kit::ConsoleWrite(p.con, "text"); }), 2);
    EXPECT_EQ(p.Row(1), "Runtime error 2 at ConsoleOutput.");
  }
}

}  // namespace
