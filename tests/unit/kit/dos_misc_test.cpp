// Environment, directory search and program end.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kit/directory_search.h"
#include "kit/environment.h"
#include "kit/program_end.h"
#include "support/console_fixture.h"
#include "support/scratch_dir.h"

namespace {

using support::EndCode;
using Pc = support::ConsolePc<>;
using support::ScratchDir;

// GetEnvVar upper-cases the name before the lookup and matches only a whole name. It answers empty
// when the variable is unset and cuts a 300-character value to 255.
TEST(GetEnvVar, LooksUpTheUpperCasedName) {
  setenv("KIT_TEST_COMSPEC", "/bin/true", 1);
  setenv("KIT_TEST_LONG", std::string(300, 'v').c_str(), 1);
  unsetenv("KIT_TEST_MISSING");
  EXPECT_EQ(kit::GetEnvVar("kit_test_comspec"), "/bin/true");
  EXPECT_EQ(kit::GetEnvVar("KIT_TEST_COMSPEC"), "/bin/true");
  EXPECT_EQ(kit::GetEnvVar("KIT_TEST_COMS"), "");  // a prefix of a name is not the name
  EXPECT_EQ(kit::GetEnvVar("KIT_TEST_MISSING"), "");
  EXPECT_EQ(kit::GetEnvVar("KIT_TEST_LONG").Length(), 255u);
  unsetenv("KIT_TEST_COMSPEC");
  unsetenv("KIT_TEST_LONG");
}

TEST(FindFirstEntry, FindsByDosRules) {
  ScratchDir dir;
  dir.Write("File.txt", "x");
  dir.Write(".hidden", "x");
  std::filesystem::create_directory(dir.path / "Sub");
  dir.Write("Sub/inner", "x");
  struct Case {
    std::string name;
    uint8_t mask;
    uint16_t result;
  };
  // Results are 0 for found, 2 for no such file, 18 when a wildcard matched nothing, and 3 for no
  // such folder. A directory needs mask bit 10h and a hidden name needs 02h; both are in 63, so
  // "sub" and ".hidden" fail with 2 under mask 0. A file used as a folder part gives 3.
  const Case cases[] = {
      {"FILE.TXT", 63, 0},     {"file.txt", 0, 0},       {"*.TXT", 0, 0},
      {"F?LE.*", 0, 0},        {"nothing.txt", 63, 2},   {"*.zip", 63, 18},
      {"SUB", 63, 0},          {"sub", 0, 2},            {".hidden", 63, 0},
      {".hidden", 0, 2},       {"SUB\\INNER", 0, 0},     {"sub/*.*", 0, 0},
      {"sub/*.txt", 63, 18},   {"missing/x.txt", 63, 3}, {"File.txt/x", 63, 3},
  };
  for (const Case& c : cases) {
    Pc p;
    EXPECT_EQ(kit::FindFirstEntry(p.con, dir / c.name, c.mask), c.result)
        << c.name << " mask " << int(c.mask);
  }
}

TEST(FindFirstEntry, TheNameIsCutAt79Characters) {
  ScratchDir dir;
  const std::string prefix = dir / "";
  ASSERT_LT(prefix.size(), 70u);
  // The leaf brings the name to exactly 79 characters, so the appended "TAIL" is cut off and the
  // file is found. The second name is also 79 long but ends in 'm' instead of 'n', so nothing
  // matches and the result is 2.
  const std::string leaf(79 - prefix.size(), 'n');
  dir.Write(leaf, "x");
  Pc p;
  EXPECT_EQ(kit::FindFirstEntry(p.con, prefix + leaf + "TAIL", 63), 0);
  EXPECT_EQ(kit::FindFirstEntry(p.con, prefix + leaf.substr(1) + "m", 63), 2);
}

TEST(EndProgram, EndsWithTheCodeGiven) {
  // EndCode catches the end of the program and returns its code, so 0, 1 and 255 must each come
  // back unchanged.
  for (int code : {0, 1, 255}) EXPECT_EQ(EndCode([&] { kit::EndProgram(code); }), code);
}

}  // namespace
