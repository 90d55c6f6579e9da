/*
 * Keeps at most one pending DOS error in the console. A failure is stored only when none is
 * already held, IoErrorHeld lets each operation stop while one waits, and IoResult hands the error
 * over and clears it.
 */
#include "kit/io_result.h"

namespace kit {

uint16_t IoResult(Console& con) {
  const uint16_t err = con.heldError;
  con.heldError = 0;
  return err;
}

void FailIo(Console& con, uint16_t code, IoCheck check, std::string_view where) {
  if (check == IoCheck::Auto) RunError(con, code, where);
  if (con.heldError == 0) con.heldError = code;
}

bool IoErrorHeld(Console& con, IoCheck check, std::string_view where) {
  if (con.heldError == 0) return false;
  if (check == IoCheck::Auto) RunError(con, con.heldError, where);
  return true;
}

}  // namespace kit
