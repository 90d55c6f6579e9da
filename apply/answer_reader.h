// Free-text answers, typed on the form's answer line (row 11, a row of dots).
#pragma once

#include <cstdint>

#include "kit/console.h"
#include "kit/counted_string.h"

namespace apply {

// The row the answers are typed on, and the dot that fills its empty cells.
inline constexpr int kAnswerRow = 11;
inline constexpr uint8_t kAnswerDot = 249;

// Reads an answer of at most maxLength characters from column 1 of the answer line, echoing it
// in the current colour, and returns at Enter. Backspace erases back to the dot; Ctrl-P and a
// digit 1-9 switch the echo's colour; other control bytes are dropped, so the scan code of an
// extended key arrives as a character. Escape writes " -- Aborting" behind the answer and ends
// the program with 0.
void ReadAnswer(kit::Console& con, kit::CountedString<255>& answer, uint8_t maxLength);

}  // namespace apply
