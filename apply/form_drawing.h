// The form's own drawing: its rules, the reset of the answer line before each question, and the
// yes/no answer.
#pragma once

#include <cstdint>

#include "kit/console.h"

namespace apply {

inline constexpr uint8_t kRuleChar = 196;

// colour, then 79 copies of ch at the cursor, one write each: 79 so that the cursor ends in
// column 80 of the same row and nothing wraps or scrolls.
void DrawRule(kit::Console& con, uint8_t colour, uint8_t ch);
// Dots back on the answer line, the question line cleared, the cursor at column of row 14.
void ResetAnswerArea(kit::Console& con, int column);
// One key: y or Y is yes, every other key no. "Yes" or "No" shows on the answer line for 100 ms.
// The second byte of an extended key stays for the next reader.
bool AskYesNo(kit::Console& con);

}  // namespace apply
