// The end of a program: unwinds to main (or a test) with its exit code.
#pragma once

#include "pc/program_end.h"

namespace kit {

[[noreturn]] inline void EndProgram(int code) { throw pc::ProgramEnd{code}; }

}  // namespace kit
