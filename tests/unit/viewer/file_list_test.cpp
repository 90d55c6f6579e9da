// The listing behind packview's file list: what "DIR /B /O" with the mask would list, built
// natively; then the list's own rules (a leading space, the 255 cut, 200 entries at most).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kit/console.h"
#include "support/console_fixture.h"
#include "support/scratch_dir.h"
#include "viewer/file_list.h"

namespace {

namespace fs = std::filesystem;

using support::InScratchFolder;

struct Lister : support::ConsolePc<> {
  std::unique_ptr<viewer::FileList> list = std::make_unique<viewer::FileList>();
  kit::CountedString<255> folder;
  std::vector<std::string> List(const std::string& mask) {
    const int n = viewer::ListMask(con, mask, *list, folder);
    EXPECT_EQ(n, list->count);
    std::vector<std::string> names;
    for (int p = 1; p <= list->count; ++p) names.push_back(viewer::EntryAt(*list, p).Str());
    for (int p = list->count + 1; p <= viewer::kListCapacity; ++p)
      EXPECT_TRUE(viewer::EntryAt(*list, p).Empty()) << "entry " << p << " behind the count";
    return names;
  }
};

using Names = std::vector<std::string>;

struct MaskCase {
  const char* mask;
  Names listed;    // each with the list's leading space
  const char* folder;
};

class ListingOrderAndMasks : public ::testing::TestWithParam<MaskCase> {};

TEST_P(ListingOrderAndMasks, ListsAsDirWouldWithTheMask) {
  InScratchFolder dir;
  for (const char* name : {"b.ans", "B.TXT", "a.zip", "A.ANS", "readme", "c.d.e", "_under.ans",
                           ".hidden", ".dotted.ans", "Zed.Ans"})
    dir.File(name, "x");
  for (const char* name : {"ZDIR", "adir", "ART", "ART/inner", ".git"}) dir.Folder(name);
  dir.File("ART/One.ans", "1");
  dir.File("ART/two.ANS", "2");
  dir.File("ART/three.txt", "3");
  dir.File("ART/inner/deep.ans", "4");
  Lister l;
  EXPECT_EQ(l.List(GetParam().mask), GetParam().listed) << "mask " << GetParam().mask;
  EXPECT_EQ(l.folder.Str(), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListingOrderAndMasks,
    ::testing::Values(
        // Folders first, then files; by name, then extension; case does not count.
        // Names compare upper-cased, so "_" (5Fh) comes after "Z" (5Ah), as in DOS.
        MaskCase{"", {" adir", " ART", " ZDIR", " A.ANS", " a.zip", " b.ans", " B.TXT", " c.d.e",
                      " readme", " Zed.Ans", " _under.ans"}, ""},
        MaskCase{"*.*", {" adir", " ART", " ZDIR", " A.ANS", " a.zip", " b.ans", " B.TXT", " c.d.e",
                         " readme", " Zed.Ans", " _under.ans"}, ""},
        MaskCase{"*.ans", {" A.ANS", " b.ans", " Zed.Ans", " _under.ans"}, ""},
        // A long name's dots are ordinary characters to * and ?; the extension is after the last.
        MaskCase{"?.*", {" A.ANS", " a.zip", " b.ans", " B.TXT", " c.d.e"}, ""},
        MaskCase{"A*", {" adir", " ART", " A.ANS", " a.zip"}, ""},
        MaskCase{"*.E", {" c.d.e"}, ""},
        MaskCase{"nothing.*", {}, ""},
        // A folder part, with either separator and any case; a folder's name lists it.
        MaskCase{"ART\\*.ANS", {" One.ans", " two.ANS"}, "ART/"},
        MaskCase{"art/*.*", {" inner", " One.ans", " three.txt", " two.ANS"}, "art/"},
        MaskCase{"ART", {" inner", " One.ans", " three.txt", " two.ANS"}, "ART/"},
        MaskCase{"ART\\", {" inner", " One.ans", " three.txt", " two.ANS"}, "ART/"},
        MaskCase{"ART\\INNER\\*", {" deep.ans"}, "ART/INNER/"},
        MaskCase{"NODIR\\*.*", {}, "NODIR/"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(FileList, KeepsTheFirst200OfTheOrderAndLeavesOutNamesTooLongForAnEntry) {
  InScratchFolder dir;
  for (int i = 0; i < 450; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.ANS", 449 - i);  // made in reverse order
    dir.File(name);
  }
  Lister l;
  const Names names = l.List("*.ANS");
  ASSERT_EQ(names.size(), 200u);
  EXPECT_EQ(names.front(), " F0000.ANS");
  EXPECT_EQ(names.back(), " F0199.ANS");

  // A long Linux name is taken whole, up to the entry's 255 characters with the space; a name
  // the entry cannot hold whole is left out, as its cut form would open nothing.
  InScratchFolder other;
  other.File(std::string(250, 'n') + ".ans");  // 254 bytes
  other.File(std::string(251, 'n') + ".ans");  // 255 bytes, the longest Linux name
  other.File("short.ans");
  Lister l2;
  const Names two = l2.List("");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0], " " + std::string(250, 'n') + ".ans");
  EXPECT_EQ(two[1], " short.ans");
}

TEST(FileList, ListsAReadOnlyFolderAndWritesNothingIntoIt) {
  InScratchFolder dir;
  dir.File("one.ans");
  dir.File("two.ans");
  chmod(dir.path.c_str(), 0555);
  Lister l;
  EXPECT_EQ(l.List(""), (Names{" one.ans", " two.ans"}));
  chmod(dir.path.c_str(), 0755);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++entries;
  EXPECT_EQ(entries, 2u);
}

}  // namespace
