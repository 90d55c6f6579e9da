// packinfo: three information pages about the group, each closed by a key.
#pragma once

#include "pc/machine.h"

namespace info {

// Runs the program on a machine that is already on; ends by throwing pc::ProgramEnd.
[[noreturn]] void RunInfoPages(pc::Machine& m);

}  // namespace info
