// Runs a program on the emulated PC, connected to the real terminal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace host {

struct RunOptions {
  std::string program;  // argv[0]: its last path part names the program in messages
  std::string about;    // what --help says the program does, whole lines
  std::vector<std::string> arguments;  // argv[1] on
};

// The command line first, before any look at the terminal: --help and --version are answered,
// any other argument refused (host::AnswerArguments). Then, without a terminal on standard input and output, or with one that cannot address the cursor
// (TERM dumb, empty or unset): one line on stderr, status 1, the terminal untouched. Otherwise a
// fresh VGA PC (blank screen in attribute 07h, cursor at 1,1, a mouse driver) runs `program`;
// pc::ProgramEnd's code is the exit status, any other end (an exception of any kind) gives one
// line on stderr and status 1. The terminal is put back on every path, and the PC's last page is
// left readable on the normal screen.
int RunOnTerminal(const RunOptions& options, std::function<void(pc::Machine&)> program);

}  // namespace host
