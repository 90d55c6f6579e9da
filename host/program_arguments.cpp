/*
 * Answers a command line that may hold only --help and --version. Any other argument is refused
 * before anything is written. --help wins over --version wherever it stands. A failed write to
 * standard output becomes status 1, with the error named on stderr.
 */
#include "host/program_arguments.h"

#include <cstdio>
#include <cstring>

#include "host/shown_text.h"
#include "host/standard_output.h"

#ifndef PACK_VERSION
#define PACK_VERSION "0"
#endif

namespace host {

int AnswerArguments(const std::string& name, const std::string& about,
                    const std::vector<std::string>& arguments) {
  if (arguments.empty()) return -1;
  bool help = false;
  for (const std::string& a : arguments) {
    if (a != "--help" && a != "--version") {
      std::fprintf(stderr, "%s: takes no arguments, not '%s' (see %s --help)\n", name.c_str(),
                   ShownText(a).c_str(), name.c_str());
      return 2;
    }
    // Both may be given; only one answer is written, and it is the usage when --help is among
    // them.
    help = help || a == "--help";
  }
  try {
    if (help) {
      WriteStandardOutput("Usage: " + name + "\n" + about + "\n  --help     this text\n  --version  the version\n");
    } else {
      WriteStandardOutput(name + " " + PACK_VERSION + "\n");
    }
  } catch (const OutputFailed& failed) {
    std::fprintf(stderr, "%s: write error: %s\n", name.c_str(), std::strerror(failed.error));
    return 1;
  }
  return 0;
}

}  // namespace host
