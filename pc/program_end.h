#pragma once

#include <cstdint>

namespace pc {

// Thrown to end the program from deep inside; main (or a test) catches it, so destructors run and
// the terminal is put back. Deliberately not derived from std::exception.
struct ProgramEnd {
  int code;
};

}  // namespace pc
