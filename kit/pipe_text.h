// Text with in-line colour codes (|nn) and the "any key" prompt.
#pragma once

#include "kit/console.h"
#include "kit/counted_string.h"

namespace kit {

// The colour a |c1c2 code selects: digits count 0..9, anything else 0; a first digit of 1 or
// more gives d1 + 9 + d2, so |00..|19 read as written and |99 gives 27.
uint8_t PipeColour(uint8_t c1, uint8_t c2);

// Writes text at the cursor, one ConsoleOutput write per character, acting on its colour codes.
void WritePipeText(Console& con, CountedString<255> text);

// Shows the key prompt on row 24, waits for one key (both bytes of an extended key) and clears
// the row again.
void PromptAnyKey(Console& con);

}  // namespace kit
