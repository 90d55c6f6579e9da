// The held I/O error. A file operation that fails under IoCheck::Off keeps its DOS error here
// until IoResult fetches it; while one is held, every file operation and ConsoleOutput does
// nothing. Under IoCheck::Auto a failure is a run-time error that ends the program.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/console.h"

namespace kit {

// The held error, which fetching clears.
uint16_t IoResult(Console& con);

// For the file services. A failed operation: a run-time error under the automatic check, else
// held (the first error held stays).
void FailIo(Console& con, uint16_t code, IoCheck check, std::string_view where);
// True while an error is held, so the operation does nothing; under the automatic check the held
// error is reported as this operation's failure.
bool IoErrorHeld(Console& con, IoCheck check, std::string_view where);

}  // namespace kit
