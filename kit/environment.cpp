#include "kit/environment.h"

#include "pc/environment.h"

namespace kit {

CountedString<255> GetEnvVar(std::string_view name) { return CountedString<255>(pc::DosGetEnv(name)); }

void RunProgram(Console& con, std::string_view program, std::string_view tail) {
  // A DOS command tail holds at most 126 characters; nobody looks at the outcome.
  pc::DosExec(*con.pc, program, tail.substr(0, 126));
}

}  // namespace kit
