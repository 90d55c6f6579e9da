// A PC on the script host with its console started, and how a test sees a program end.
#pragma once

#include "kit/console.h"
#include "pc/program_end.h"
#include "support/pc_fixture.h"

namespace support {

template <typename Host = host::ScriptHost>
struct ConsolePc : Pc<Host> {
  kit::Console con{};

  explicit ConsolePc(pc::Adapter adapter = pc::Adapter::Vga) : Pc<Host>(adapter) {
    kit::InitConsole(con, *this->m);
  }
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
