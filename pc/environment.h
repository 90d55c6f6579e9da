// The process around the program: the environment it was started with, and other programs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dos_error.h"

namespace pc {

struct Machine;

// The value of NAME= in the environment, or empty.
std::string DosGetEnv(std::string_view name);

// Runs a program with a DOS command tail, split into arguments at blanks; no shell is involved.
// Waits for it to end. The child's standard streams are /dev/null so it cannot draw on the
// screen behind the PC's back, and it starts with every signal in its default action. A signal
// that ends the program while it waits ends it at once (the host's ProgramEnd), the child left
// to run its course.
uint16_t DosExec(Machine& m, std::string_view program, std::string_view tail);

}  // namespace pc
