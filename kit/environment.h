// The environment and other programs: what the DOS environment holds, and running a program.
#pragma once

#include <string_view>

#include "kit/console.h"
#include "kit/counted_string.h"

namespace kit {

CountedString<255> GetEnvVar(std::string_view name);
void RunProgram(Console& con, std::string_view program, std::string_view tail);

}  // namespace kit
