// Environment, running a program without a shell, directory search and program end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "kit/directory_search.h"
#include "kit/environment.h"
#include "kit/io_result.h"
#include "kit/program_end.h"
#include "support/console_fixture.h"
#include "support/scratch_dir.h"

namespace {

using support::EndCode;
using Pc = support::ConsolePc;
using support::ScratchDir;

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

// A program that writes each argument it got on a line of args.txt beside itself.
std::string WriteArgsHelper(const ScratchDir& dir) {
  const std::string path = dir.Write("args.sh",
                                     "#!/bin/sh\n"
                                     "out=\"${0%/*}/args.txt\"\n"
                                     ": > \"$out\"\n"
                                     "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

TEST(RunProgram, TheTailReachesTheProgramAsLiteralArgumentsWithoutAShell) {
  ScratchDir dir;
  const std::string helper = WriteArgsHelper(dir);
  Pc p;
  const std::string pwned = dir / "PWNED";
  kit::RunProgram(p.con, helper, " /C DIR a;b | c $(touch " + pwned + ") > out.txt `id` &");
  // RunProgram waited for the end: the list is complete now.
  EXPECT_EQ(Lines(dir.Read("args.txt")),
            (std::vector<std::string>{"/C", "DIR", "a;b", "|", "c", "$(touch", pwned + ")", ">",
                                      "out.txt", "`id`", "&"}));
  EXPECT_FALSE(std::filesystem::exists(pwned));
  EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
  EXPECT_FALSE(std::filesystem::exists("out.txt"));
}

TEST(RunProgram, TheTailIsCutAt126Characters) {
  ScratchDir dir;
  const std::string helper = WriteArgsHelper(dir);
  Pc p;
  kit::RunProgram(p.con, helper, std::string(120, 'a') + " bcdefghij");
  EXPECT_EQ(Lines(dir.Read("args.txt")), (std::vector<std::string>{std::string(120, 'a'), "bcdef"}));
}

TEST(RunProgram, TheProgramNameMatchesWithoutRegardToCase) {
  ScratchDir dir;
  WriteArgsHelper(dir);
  Pc p;
  kit::RunProgram(p.con, dir / "ARGS.SH", "x");
  EXPECT_EQ(Lines(dir.Read("args.txt")), (std::vector<std::string>{"x"}));
}

TEST(RunProgram, AProgramThatCannotRunChangesNothing) {
  ScratchDir dir;
  dir.Write("plain.txt", "not a program");
  Pc p;
  for (const std::string& program : {dir / "missing", dir / "plain.txt", std::string()}) {
    EXPECT_EQ(EndCode([&] { kit::RunProgram(p.con, program, "/C DIR"); }), -1);
  }
  EXPECT_EQ(kit::IoResult(p.con), 0);
  EXPECT_EQ(p.Row(1), "");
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
  const std::string leaf(79 - prefix.size(), 'n');
  dir.Write(leaf, "x");
  Pc p;
  EXPECT_EQ(kit::FindFirstEntry(p.con, prefix + leaf + "TAIL", 63), 0);
  EXPECT_EQ(kit::FindFirstEntry(p.con, prefix + leaf.substr(1) + "m", 63), 2);
}

TEST(EndProgram, EndsWithTheCodeGiven) {
  for (int code : {0, 1, 255}) EXPECT_EQ(EndCode([&] { kit::EndProgram(code); }), code);
}

}  // namespace
