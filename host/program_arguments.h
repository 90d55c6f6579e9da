// The command line of a full-screen program that takes no arguments: --help and --version are
// answered without a terminal, anything else is refused in one line.
#pragma once

#include <string>
#include <vector>

namespace host {

// name: the program's name in messages; about: what --help says the program does, one or more
// whole lines. Answers the exit status when the arguments end the run (0 after --help or
// --version, 1 when standard output cannot take the answer, 2 for any other argument), or -1
// when there are none and the program runs.
int AnswerArguments(const std::string& name, const std::string& about,
                    const std::vector<std::string>& arguments);

}  // namespace host
