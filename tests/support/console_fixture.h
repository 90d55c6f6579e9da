// A PC on the script host with its console started, and how a test sees a program end.
#pragma once

#include "kit/console.h"
#include "pc/program_end.h"
#include "support/pc_fixture.h"

namespace support {

struct ConsolePc : Pc {
  kit::Console con{};

  explicit ConsolePc(pc::Adapter adapter = pc::Adapter::Vga) : Pc(adapter) { kit::InitConsole(con, *m); }
};

// Runs f and answers the code it ended the program with; -1 when it returned normally.
template <typename F>
int EndCode(F&& f) {
  try {
    f();
  } catch (const pc::ProgramEnd& end) {
    return end.code;
  }
  return -1;
}

}  // namespace support
