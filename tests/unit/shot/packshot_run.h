// Running the packshot built beside the test program from a shell, with a scratch folder for
// the files it reads and writes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace shot_test {

std::filesystem::path Packshot();

struct Result {
  int status;  // -1 when the shell did not end normally
  std::string out;
};

// Runs a shell command line, standard output captured (and standard error too when asked).
Result Shell(const std::string& command);

// A shell word between single quotes; the tests' names hold none.
std::string Quote(const std::string& s);

std::string ReadAll(const std::filesystem::path& p);

// Skips the test where packshot was not built; each test gets a fresh scratch folder.
class PackshotFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes the bytes to a file in the scratch folder and returns its path.
  std::string File(const std::string& name, const std::string& bytes);
  // The command line that runs packshot with these arguments.
  std::string Cmd(const std::string& args) const { return Quote(Packshot().string()) + " " + args; }

  std::filesystem::path dir_;
};

}  // namespace shot_test
