// Directory search with names, attributes and sizes: find-first, then find-next until 18.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/directory_search.h"
#include "support/console_fixture.h"
#include "support/scratch_dir.h"

namespace {

using Pc = support::ConsolePc<>;
using support::ScratchDir;

struct Found {
  std::string name;
  uint8_t attribute;
  uint64_t size;
  bool operator<(const Found& o) const { return name < o.name; }
  bool operator==(const Found& o) const = default;
};

// Every entry of the search, sorted by name (the directory's own order is the file system's).
std::vector<Found> Search(Pc& p, const std::string& name, uint8_t mask, uint16_t* error = nullptr) {
  std::vector<Found> all;
  kit::SearchRec rec{};
  uint16_t e = kit::FindFirst(p.con, name, mask, rec);
  if (error) *error = e;
  while (e == 0) {
    all.push_back(Found{rec.entry.name, rec.entry.attribute, rec.entry.size});
    e = kit::FindNext(p.con, rec);
  }
  EXPECT_TRUE(e == 18 || all.empty()) << "a search ends with 18, not " << e;
  std::sort(all.begin(), all.end());
  return all;
}

class DirSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("ONE.ANS", "12345");
    dir.Write("two.ans", "");
    dir.Write("README", "abc");
    dir.Write(".hidden.ans", "x");
    dir.Write("a-very-long-linux-name-of-many-parts.ans", "1");
    std::filesystem::create_directory(dir / "Art");
    dir.Write("Art/inner.ANS", "123");
    chmod((dir / "README").c_str(), 0444);
  }
  ScratchDir dir;
  Pc p;
};

TEST_F(DirSearch, FindsNamesAttributesAndSizesAsDosMatches) {
  constexpr uint8_t kFiles = 0x00, kDirs = 0x10, kAll = 0x3F;
  EXPECT_EQ(Search(p, dir / "*.ans", kFiles),
            (std::vector<Found>{{"ONE.ANS", 0x20, 5},
                                {"a-very-long-linux-name-of-many-parts.ans", 0x20, 1},
                                {"two.ans", 0x20, 0}}));
  // *.* also takes names without a dot; directories only with 10h; hidden only with 02h.
  EXPECT_EQ(Search(p, dir / "*.*", kDirs).size(), 5u);
  EXPECT_EQ(Search(p, dir / "*.*", kFiles).size(), 4u);
  EXPECT_EQ(Search(p, dir / "*", kAll).size(), 6u);
  EXPECT_EQ(Search(p, dir / "readme", kFiles), (std::vector<Found>{{"README", 0x21, 3}}));
  EXPECT_EQ(Search(p, dir / "ART", kDirs), (std::vector<Found>{{"Art", 0x10, 0}}));
  EXPECT_EQ(Search(p, dir / "?NE.*", kFiles), (std::vector<Found>{{"ONE.ANS", 0x20, 5}}));
  // A folder part, with either separator and in any case; an empty last part is every entry.
  EXPECT_EQ(Search(p, dir / "art\\*.ans", kFiles), (std::vector<Found>{{"inner.ANS", 0x20, 3}}));
  EXPECT_EQ(Search(p, dir / "ART/", kFiles), (std::vector<Found>{{"inner.ANS", 0x20, 3}}));
}

TEST_F(DirSearch, NothingFoundTellsWhy) {
  uint16_t error = 0;
  EXPECT_TRUE(Search(p, dir / "*.xyz", 0x3F, &error).empty());
  EXPECT_EQ(error, 18);
  EXPECT_TRUE(Search(p, dir / "missing.ans", 0x3F, &error).empty());
  EXPECT_EQ(error, 2);
  EXPECT_TRUE(Search(p, dir / "nodir/*.*", 0x3F, &error).empty());
  EXPECT_EQ(error, 3);
}

}  // namespace
