// The application record's bytes and the file that holds them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <string>

#include "apply/application_record.h"
#include "apply/record_file.h"
#include "apply_fixture.h"

namespace {

using apply_test::EndCode;
using apply_test::Pc;
using apply_test::ScratchFolder;

// A counted string as the file holds it: the length byte, then the characters, at offset.
void Put(std::string& bytes, size_t offset, const std::string& text) {
  bytes[offset] = static_cast<char>(text.size());
  bytes.replace(offset + 1, text.size(), text);
}

apply::ApplicationRecord FullRecord() {
  apply::ApplicationRecord r{};
  r.FullName = "Ada Q Applicant";  // 15, the longest the form accepts
  r.Handle = "Quill";
  r.VoiceNumber = "+1-555-0100";
  r.Roles = apply::kVgaArtist | apply::kCoder;
  r.Affiliations[0] = std::string_view(std::string(35, 'A'));
  r.Affiliations[1] = "Sable";
  r.IsSysOp = true;
  r.BoardName = "Gloom Pit";
  r.BoardNumber = "555-0199";
  r.InNets = true;
  r.Nets[0] = std::string_view(std::string(80, 'n'));
  r.Nets[1] = "";
  r.Nets[2] = "ArtNet";
  return r;
}

// Written from the record's table of offsets, byte by byte.
std::string FullRecordBytes() {
  std::string b(580, '\0');
  Put(b, 0, "Ada Q Applicant");
  Put(b, 36, "Quill");
  Put(b, 72, "+1-555-0100");
  b[86] = 34;  // bits 1 and 5
  Put(b, 123, std::string(35, 'A'));
  Put(b, 204, "Sable");
  b[285] = 1;
  Put(b, 286, "Gloom Pit");
  Put(b, 322, "555-0199");
  b[336] = 1;
  Put(b, 337, std::string(80, 'n'));
  Put(b, 418, "");
  Put(b, 499, "ArtNet");
  return b;
}

std::string AsString(const std::array<uint8_t, apply::kApplicationRecordSize>& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(ApplicationRecord, BytesFollowTheFileLayout) {
  const std::string bytes = AsString(apply::RecordBytes(FullRecord()));
  ASSERT_EQ(bytes.size(), 580u);
  EXPECT_EQ(bytes, FullRecordBytes());
  // A 15-character full name: length 15, the characters, 20 zero bytes.
  EXPECT_EQ(bytes[0], 15);
  EXPECT_EQ(bytes.substr(16, 20), std::string(20, '\0'));
  // A 35-character affiliation leaves 45 zero bytes at the end of its field.
  EXPECT_EQ(bytes.substr(123 + 36, 45), std::string(45, '\0'));
  EXPECT_EQ(bytes.substr(87, 36), std::string(36, '\0'));
}

TEST(ApplicationRecord, AnEmptyRecordIsAllZero) {
  EXPECT_EQ(AsString(apply::RecordBytes(apply::ApplicationRecord{})), std::string(580, '\0'));
}

TEST(ApplicationFile, HoldsTheRecordAloneUnderTheStemAsTyped) {
  ScratchFolder dir;
  Pc p;
  apply::WriteApplicationFile(p.con, FullRecord(), "gloomPit");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"gloomPit.APP"});
  EXPECT_EQ(dir.Read("gloomPit.APP"), FullRecordBytes());
}

TEST(ApplicationFile, ReplacesAnEarlierFileOfTheSameName) {
  ScratchFolder dir;
  dir.Write("BOARD.APP", std::string(2000, 'x'));
  Pc p;
  apply::WriteApplicationFile(p.con, FullRecord(), "BOARD");
  EXPECT_EQ(dir.Read("BOARD.APP"), FullRecordBytes());
  EXPECT_EQ(dir.Names().size(), 1u);
}

// The name is the stem as typed: a file whose name differs only in case is another file.
TEST(ApplicationFile, AStemInOtherLettersMakesItsOwnFileAndLeavesTheOtherAlone) {
  ScratchFolder dir;
  dir.Write("myboard.app", "theirs");
  dir.Write("MYBOARD.APP", "also theirs");
  Pc p;
  apply::WriteApplicationFile(p.con, FullRecord(), "MyBoard");
  EXPECT_EQ(dir.Read("MyBoard.APP"), FullRecordBytes());
  EXPECT_EQ(dir.Read("myboard.app"), "theirs");
  EXPECT_EQ(dir.Read("MYBOARD.APP"), "also theirs");
  EXPECT_EQ(dir.Names().size(), 3u);
}

void ExpectCreationFailure(Pc& p) {
  EXPECT_EQ(p.Row(1), "");
  EXPECT_EQ(p.Row(2), "Error creating Application -- halting..");
  for (int row = 3; row <= 25; ++row) EXPECT_EQ(p.Row(row), "") << "row " << row;
  EXPECT_EQ(p.Cursor(), std::make_pair(1, 3));
}

// Stems that name no file of the current folder on DOS: one somewhere else, an empty one
// (".APP") and one starting with a dot, which this system would hide.
TEST(ApplicationFile, AStemDosWouldRefuseGivesTheMessageAndNothingIsWritten) {
  const std::string stems[] = {"../x", "..\\x", "sub/x", "/tmp/x", std::string("a\0b", 3),
                               "", ".", "..", ".x"};
  for (const std::string& stem : stems) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir.path / "sub");
    const std::string parentEntry = "../" + dir.path.filename().string() + "x.APP";
    Pc p;
    // Something on the form screen, which the message replaces.
    kit::ConsoleWrite(p.con, "Thank You");
    EXPECT_EQ(EndCode([&] { apply::WriteApplicationFile(p.con, FullRecord(), std::string_view(stem)); }), 0)
        << stem;
    ExpectCreationFailure(p);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"sub"}) << stem;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path / "sub")) << stem;
    EXPECT_FALSE(std::filesystem::exists(dir.path.parent_path() / "x.APP")) << stem;
    EXPECT_FALSE(std::filesystem::exists("/tmp/x.APP")) << stem;
  }
}

// The message on an otherwise cleared screen, as a child's status: 0 when it stands as it should.
int CreationFailureStatus(Pc& p, int code) {
  if (code != 0 || p.Row(2) != "Error creating Application -- halting..") return 90;
  for (int row : {1, 3, 4, 7, 14, 25})
    if (!p.Row(row).empty()) return 91;
  return p.Cursor() == std::make_pair(1, 3) ? 0 : 92;
}

TEST(ApplicationFile, AFolderThatRefusesTheFileGivesTheMessage) {
  ScratchFolder dir;
  std::filesystem::permissions(dir.path, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec |
                                             std::filesystem::perms::others_read |
                                             std::filesystem::perms::others_exec);
  const int status = apply_test::InUnprivilegedChild([] {
    Pc p;
    kit::ConsoleWrite(p.con, "Thank You");
    const int code = EndCode([&] { apply::WriteApplicationFile(p.con, FullRecord(), "BOARD"); });
    return CreationFailureStatus(p, code);
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(dir.Names().empty());
}

TEST(ApplicationFile, AReadOnlyFileOrAFolderOfThatNameGivesTheMessageAndStays) {
  ScratchFolder dir;
  std::filesystem::permissions(dir.path, std::filesystem::perms::all);
  dir.Write("BOARD.APP", "old");
  std::filesystem::permissions(dir.path / "BOARD.APP", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::others_read);
  std::filesystem::create_directory(dir.path / "SUB.APP");
  for (const char* stem : {"BOARD", "SUB"}) {
    const int status = apply_test::InUnprivilegedChild([&] {
      Pc p;
      const int code = EndCode([&] { apply::WriteApplicationFile(p.con, FullRecord(), stem); });
      return CreationFailureStatus(p, code);
    });
    EXPECT_EQ(status, 0) << stem;
  }
  EXPECT_EQ(dir.Read("BOARD.APP"), "old");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path / "SUB.APP"));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"BOARD.APP", "SUB.APP"}));
}

// A file size limit below the record's size: the write stops part way. In a child process, so
// the limit and the ignored signal stay there.
TEST(ApplicationFileDeathTest, AWriteThatFailsPartWayReportsAndKeepsTheEarlierFile) {
  // Forked, not run again from the start: the child writes into this test's folder.
  GTEST_FLAG_SET(death_test_style, "fast");
  ScratchFolder dir;
  dir.Write("BOARD.APP", "earlier");
  const auto writeUnderTheLimit = [] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{512, 512};
    setrlimit(RLIMIT_FSIZE, &limit);
    int code = -1;
    std::string report;
    {  // the machine goes away first, as at the end of the program, with what it held open
      Pc p;
      code = EndCode([&] { apply::WriteApplicationFile(p.con, FullRecord(), "BOARD"); });
      report = p.Row(1);
    }
    // The report stands on the console; the status carries the error number.
    std::_Exit(report == "Runtime error 101 at WriteRecord." ? code : 1);
  };
  EXPECT_EXIT(writeUnderTheLimit(), ::testing::ExitedWithCode(101), "");
  EXPECT_EQ(dir.Read("BOARD.APP"), "earlier");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"BOARD.APP"});
}

}  // namespace
