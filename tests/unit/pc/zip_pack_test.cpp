// Zip packs as folders of the DOS services: members listed by the directory search and opened
// from memory, and every damaged or hostile archive refused with a fault, never read as garbage.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pc/archive_library.h"
#include "pc/dos.h"
#include "pc/zip_pack.h"
#include "support/pc_fixture.h"
#include "support/scratch_dir.h"
#include "support/zip_writer.h"

namespace {

using support::Deflated;
using support::Folder;
using support::MakeZip;
using Pc = support::Pc<>;
using support::Stored;
using support::ZipSpec;

// Escape codes, CR LF, 3000 copies of one byte and a final 0x1A byte. A member read must return
// all of them unchanged.
const std::string kArt = "\x1b[1;35mNITE CITY\r\n\x1b[0m" + std::string(3000, '\xdb') + "\r\nend\x1a";

// Every name a search finds, in the order found, folders marked with a trailing '\'.
std::vector<std::string> Search(const std::string& mask) {
  std::vector<std::string> names;
  pc::DosSearch search{};
  pc::DosDirEntry entry{};
  // Attribute 0x10 lets folders into the search. The first nonzero error, whatever it is, ends the
  // list.
  for (uint16_t e = pc::DosFindFirstEntry(mask, 0x10, search, entry); e == 0; e = pc::DosFindNextEntry(search, entry))
    names.push_back(entry.name + ((entry.attribute & pc::kAttrDirectory) ? "\\" : ""));
  return names;
}

// The whole member through the file table, or the DOS error of the open.
uint16_t ReadMember(Pc& p, const std::string& name, std::string& bytes) {
  bytes.clear();
  int handle = -1;
  // A failed open returns its error with the handle untouched. Every successful open is closed,
  // and the close must report 0.
  if (const uint16_t e = pc::DosOpenRead(*p.m, name, handle); e != 0) return e;
  uint8_t chunk[1000];
  size_t got = 0;
  // Reads 1000 bytes at a time until an error or a read of zero bytes.
  while (pc::DosRead(*p.m, handle, chunk, sizeof chunk, got) == 0 && got > 0)
    bytes.append(reinterpret_cast<const char*>(chunk), got);
  EXPECT_EQ(pc::DosClose(*p.m, handle), 0);
  return 0;
}

// Each test gets its own scratch folder and machine. The archive name is mixed case on disk.
struct ZipPack : ::testing::Test {
  support::ScratchDir dir;
  Pc p;
  std::string zip;

  void SetUp() override {
    // ART/ is an explicit folder entry. DOCS and ART/DARK exist only as the paths of their
    // members.
    zip = dir.Write("Vnx-1226.zip", MakeZip({Deflated("NITECITY.ANS", kArt), Stored("readme.txt", "hello\r\n"),
                                             Folder("ART/"), Deflated("ART/DARK/MOON.ANS", kArt + "moon"),
                                             Stored("ART/sun.ans", "sun"), Stored("ART/DARK/NOTE.TXT", "x"),
                                             Deflated("DOCS/INFO.NFO", "info")}));
  }
};

TEST_F(ZipPack, TheDirectorySearchListsAFolderOfTheArchiveWithoutRegardToCase) {
  // Upper case where the disk has "Vnx", so finding the archive itself ignores case.
  const std::string top = dir / "VNX-1226.ZIP";
  // Names come in the order each first appears in the archive, so DOCS, known only from the last
  // member, comes last.
  EXPECT_EQ(Search(top + "\\*.*"),
            (std::vector<std::string>{"NITECITY.ANS", "readme.txt", "ART\\", "DOCS\\"}));
  // Only sun.ans sits directly in ART, and the folder DARK has no .ANS extension, so it does not
  // match.
  EXPECT_EQ(Search(top + "\\art\\*.ANS"), (std::vector<std::string>{"sun.ans"}));
  // Forward slashes work as separators, and a bare "*" matches names with extensions.
  EXPECT_EQ(Search(top + "/ART/dark/*"), (std::vector<std::string>{"MOON.ANS", "NOTE.TXT"}));
  // A folder known only from its members' paths is a folder all the same.
  EXPECT_EQ(Search(top + "\\DOCS\\*.NFO"), (std::vector<std::string>{"INFO.NFO"}));
  // A missing folder inside the archive is path-not-found, while a folder with no match is
  // no-more-files.
  EXPECT_EQ(pc::DosFindFirst(top + "\\NONE\\*.*", 0x10), pc::kDosPathNotFound);
  EXPECT_EQ(pc::DosFindFirst(top + "\\*.XYZ", 0x10), pc::kDosNoMoreFiles);
  // An exact name with no wildcard and every attribute bit set is found regardless of case.
  EXPECT_EQ(pc::DosFindFirst(top + "\\art\\SUN.ANS", 0x3F), 0);
  // The archive itself is still a file of its folder.
  EXPECT_EQ(Search(dir / "*.ZIP"), (std::vector<std::string>{"Vnx-1226.zip"}));
}

TEST_F(ZipPack, AMemberReadsExactlyAsTheSameFileUnpacked) {
  std::string bytes;
  ASSERT_EQ(ReadMember(p, dir / "vnx-1226.ZIP\\nitecity.ans", bytes), 0);
  EXPECT_EQ(bytes, kArt);
  ASSERT_EQ(ReadMember(p, dir / "VNX-1226.ZIP/ART/DARK/MOON.ANS", bytes), 0);
  EXPECT_EQ(bytes, kArt + "moon");
  ASSERT_EQ(ReadMember(p, dir / "VNX-1226.ZIP\\README.TXT", bytes), 0);
  EXPECT_EQ(bytes, "hello\r\n");
  // Each ReadMember closed its handle, so no entry is left behind.
  EXPECT_TRUE(p.m->files.open.empty());
  // Nothing was unpacked onto the disk.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Vnx-1226.zip"}));
}

TEST_F(ZipPack, AFolderOrAMissingMemberDoesNotOpen) {
  std::string bytes;
  // Folders, explicit or implied, are refused as access-denied rather than not-found.
  EXPECT_EQ(ReadMember(p, dir / "VNX-1226.ZIP\\ART", bytes), pc::kDosAccessDenied);
  EXPECT_EQ(ReadMember(p, dir / "VNX-1226.ZIP\\DOCS", bytes), pc::kDosAccessDenied);
  EXPECT_EQ(ReadMember(p, dir / "VNX-1226.ZIP\\GONE.ANS", bytes), pc::kDosFileNotFound);
  EXPECT_TRUE(p.m->files.open.empty());
}

TEST(ZipNames, NoNameLeadsOutsideTheArchiveAndOddBytesStayAsTheyAre) {
  support::ScratchDir dir;
  const std::string zip = dir.Write("ODD.ZIP", MakeZip({Stored("../../etc/EVIL.ANS", "1"), Stored("/abs/ROOT.ANS", "2"),
                                                        Stored("DOS\\PATH\\BACK.ANS", "3"), Stored("\x1b[2J\x07.ANS", "4"),
                                                        Stored("\x80\x90\xe1.ANS", "5"), Stored("./a/../B.ANS", "6")}));
  std::vector<pc::ZipMember> members;
  pc::ZipReport report{};
  ASSERT_TRUE(pc::ListZip(zip, members, report));
  std::vector<std::string> paths;
  for (const auto& m : members) paths.push_back(m.path);
  // Listing drops leading "../" steps and a leading "/". It turns backslashes into slashes and
  // folds "a/../" away. Escape codes and high bytes are kept byte for byte.
  EXPECT_EQ(paths, (std::vector<std::string>{"etc/EVIL.ANS", "abs/ROOT.ANS", "DOS/PATH/BACK.ANS", "\x1b[2J\x07.ANS",
                                             "\x80\x90\xe1.ANS", "a/B.ANS"}));
  Pc p;
  std::string bytes;
  ASSERT_EQ(ReadMember(p, dir / "ODD.ZIP\\DOS\\PATH\\BACK.ANS", bytes), 0);
  EXPECT_EQ(bytes, "3");
  ASSERT_EQ(ReadMember(p, dir / "ODD.ZIP\\\x1b[2J\x07.ANS", bytes), 0);
  EXPECT_EQ(bytes, "4");
  // The name as code page 437 characters in UTF-8, as packshot --list prints it, finds it too.
  EXPECT_EQ(pc::FindZipMember(members, "\u00c7\u00c9\u00df.ans"), 4);
  ASSERT_EQ(ReadMember(p, dir / "ODD.ZIP/\x80\x90\xe1.ANS", bytes), 0);
  EXPECT_EQ(bytes, "5");
  // At the top of the archive, each name's first path segment becomes a folder entry.
  EXPECT_EQ(Search(dir / "ODD.ZIP\\*.*"), (std::vector<std::string>{"etc\\", "abs\\", "DOS\\", "\x1b[2J\x07.ANS",
                                                                    "\x80\x90\xe1.ANS", "a\\"}));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"ODD.ZIP"}));
}

TEST(ZipNames, AZipInsideAZipIsAFileShownAsItsBytes) {
  support::ScratchDir dir;
  const std::string inner = MakeZip({Stored("DEEP.ANS", "deep")});
  dir.Write("OUTER.ZIP", MakeZip({Stored("INNER.ZIP", inner), Stored("TOP.ANS", "top")}));
  EXPECT_EQ(Search(dir / "OUTER.ZIP\\*.*"), (std::vector<std::string>{"INNER.ZIP", "TOP.ANS"}));
  Pc p;
  std::string bytes;
  ASSERT_EQ(ReadMember(p, dir / "OUTER.ZIP\\INNER.ZIP", bytes), 0);
  EXPECT_EQ(bytes, inner);
  // A nested archive is only a file. Neither opening nor searching descends into it.
  EXPECT_NE(ReadMember(p, dir / "OUTER.ZIP\\INNER.ZIP\\DEEP.ANS", bytes), 0);
  EXPECT_NE(pc::DosFindFirst(dir / "OUTER.ZIP\\INNER.ZIP\\*.*", 0x10), 0);
}

TEST(ZipFaults, EveryBadArchiveOrMemberIsRefusedWithItsFault) {
  // Eight MiB of zeros deflates to very little, which gives the ratio the bomb case refuses.
  const std::string zeros(8u << 20, '\0');
  ZipSpec encrypted = Stored("SECRET.ANS", "secret");
  // General-purpose flag bit 0 marks the member encrypted. The packed data starts with a 12-byte
  // encryption header.
  encrypted.flags = 1;
  encrypted.packed = std::string(12, '\x5a') + "garbage";
  ZipSpec shrunk = Stored("SHRUNK.ANS", "shrunk art");
  // Method 1 is shrink, and method 6 below is implode.
  shrunk.method = 1;
  shrunk.packed = "\x12\x34\x56\x78";
  ZipSpec imploded = shrunk;
  imploded.name = "IMPLODED.ANS";
  imploded.method = 6;
  ZipSpec broken = Deflated("BROKEN.ANS", kArt);
  // Forty 0xFF bytes stand in for deflate data that cannot decode.
  broken.packed = std::string(40, '\xff');
  ZipSpec badCrc = Stored("BADCRC.ANS", "right");
  // The packed bytes are replaced while the entry still describes "right", so the checksum cannot
  // match.
  badCrc.packed = "wrong";
  const std::string good = MakeZip({Deflated("A.ANS", kArt), Stored("B.ANS", "b")});

  struct Case {
    const char* what;
    std::string archive;
    const char* member;
    pc::ZipFault fault;
  };
  const Case cases[] = {
      {"not a zip at all", "PK\x03\x04 this is no archive", "A.ANS", pc::ZipFault::kDamaged},
      {"cut in half", good.substr(0, good.size() / 2), "A.ANS", pc::ZipFault::kDamaged},
      {"cut before its last byte", good.substr(0, good.size() - 1), "A.ANS", pc::ZipFault::kDamaged},
      {"empty file", "", "A.ANS", pc::ZipFault::kDamaged},
      {"encrypted member", MakeZip({encrypted}), "SECRET.ANS", pc::ZipFault::kEncrypted},
      {"shrink", MakeZip({shrunk}), "SHRUNK.ANS", pc::ZipFault::kMethod},
      {"implode", MakeZip({imploded}), "IMPLODED.ANS", pc::ZipFault::kMethod},
      {"damaged deflate data", MakeZip({broken}), "BROKEN.ANS", pc::ZipFault::kDamaged},
      {"wrong checksum", MakeZip({badCrc}), "BADCRC.ANS", pc::ZipFault::kDamaged},
      {"absurd ratio", MakeZip({Deflated("BOMB.ANS", zeros)}), "BOMB.ANS", pc::ZipFault::kBomb},
      {"past the limit", MakeZip({Deflated("HUGE.ANS", std::string(pc::kZipUnpackLimit + 1, '\0'))}), "HUGE.ANS",
       pc::ZipFault::kTooLarge},
  };
  support::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("BAD.ZIP", c.archive);
    // UnpackZipMember works on a raw descriptor, which the test closes itself.
    const int fd = open((dir / "BAD.ZIP").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::vector<uint8_t> bytes;
    pc::ZipReport report{};
    EXPECT_FALSE(pc::UnpackZipMember(fd, c.member, bytes, report));
    close(fd);
    EXPECT_EQ(report.fault, c.fault) << pc::ZipFaultText(report);
    // A refused member leaves the output empty.
    EXPECT_TRUE(bytes.empty());
    // Through the DOS services: the open fails and leaves nothing in the file table.
    Pc p;
    int handle = -1;
    EXPECT_NE(pc::DosOpenRead(*p.m, dir / "BAD.ZIP\\" + c.member, handle), 0);
    // A failed open leaves the handle at its starting -1.
    EXPECT_EQ(handle, -1);
    EXPECT_TRUE(p.m->files.open.empty());
  }
}

TEST(ZipFaults, ADamagedArchiveListsNothing) {
  support::ScratchDir dir;
  const std::string good = MakeZip({Stored("A.ANS", "a"), Stored("B.ANS", "b")});
  // Cutting the last ten bytes breaks the end-of-central-directory record, so the whole archive is
  // refused, not just some members.
  dir.Write("CUT.ZIP", good.substr(0, good.size() - 10));
  EXPECT_EQ(pc::DosFindFirst(dir / "CUT.ZIP\\*.*", 0x10), pc::kDosPathNotFound);
  EXPECT_TRUE(Search(dir / "CUT.ZIP\\*.*").empty());
}

TEST(ZipReader, ALibraryThatCannotBeLoadedIsAFaultInTheLoadersWords) {
  std::string why;
  // The loader's own message must name the library that would not load.
  EXPECT_EQ(pc::OpenArchiveLibrary("libpack-no-such-archive.so.7", why), nullptr);
  EXPECT_NE(why.find("libpack-no-such-archive.so.7"), std::string::npos) << why;
  const std::string text = pc::ZipFaultText({pc::ZipFault::kNoReader, why});
  EXPECT_NE(text.find("libarchive cannot be loaded"), std::string::npos) << text;
  EXPECT_NE(text.find(why), std::string::npos) << text;
  // A library that loads but lacks the calls (the C library has none of them) is refused too.
  EXPECT_EQ(pc::OpenArchiveLibrary("libc.so.6", why), nullptr);
  EXPECT_NE(why.find("archive_read_new is missing"), std::string::npos) << why;
  // The installed one is found whole, and asked again it is the same.
  const pc::ArchiveLibrary* installed = pc::SystemArchiveLibrary(why);
  ASSERT_NE(installed, nullptr) << why;
  EXPECT_EQ(pc::SystemArchiveLibrary(why), installed);
}

TEST(ZipMany, TensOfThousandsOfMembersAreListed) {
  std::vector<ZipSpec> specs;
  for (int i = 0; i < 30000; ++i) specs.push_back(Stored("F" + std::to_string(i) + ".ANS", std::to_string(i)));
  specs.push_back(Stored("SUB/LAST.ANS", "last"));
  support::ScratchDir dir;
  dir.Write("MANY.ZIP", MakeZip(specs));
  EXPECT_EQ(Search(dir / "MANY.ZIP\\*.ANS").size(), 30000u);
  // "F2999?" matches F29990 through F29999: ten names.
  EXPECT_EQ(Search(dir / "MANY.ZIP\\F2999?.ANS").size(), 10u);
  Pc p;
  std::string bytes;
  // A lowercase name still finds the member among 30,001.
  ASSERT_EQ(ReadMember(p, dir / "MANY.ZIP\\f29999.ans", bytes), 0);
  EXPECT_EQ(bytes, "29999");
  ASSERT_EQ(ReadMember(p, dir / "MANY.ZIP\\SUB\\LAST.ANS", bytes), 0);
  EXPECT_EQ(bytes, "last");
}

}  // namespace
