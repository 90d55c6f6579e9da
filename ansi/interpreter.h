// The interpreter behind AnsiOutput: control characters and the ESC [ sequences that ANSI art
// for the PC text screen relies on, carried out on the console's window, attribute and cursor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ansi/cell_output.h"
#include "kit/console.h"
#include "kit/counted_string.h"

namespace ansi {

// Lives for the whole run and is never reset, not even between two files: a file that ends
// inside a sequence leaves the next output continuing it.
struct Interpreter {
  bool inSequence;                     // from ESC [ up to the character that ends the sequence
  kit::CountedString<255> paramText;   // digits and semicolons collected since ESC [
  uint8_t paramRead;                   // how much of it NextParam has taken off the front
  uint8_t prevChar;                    // the last character received, whatever became of it
  uint16_t savedColumn, savedRow;      // ESC [ s, 1-based in the window; 0 = nothing saved
};

// Takes the next field off the front of the parameter text (what follows paramRead): empty or
// above 2147483647 reads as 0, anything else keeps its low 16 bits as a signed number (65535
// reads as -1).
int16_t NextParam(Interpreter& state);
inline bool ParamsLeft(const Interpreter& state) { return state.paramRead < state.paramText.Length(); }

// Everything but the commonest case: a glyph outside any sequence and not after an ESC.
void InterpretOther(kit::Console& con, Interpreter& state, uint8_t ch);

// One character received. This runs once per byte, so its common cases stay inline: a parameter
// character collected, a glyph outside any sequence and not after an ESC, an ESC that waits,
// and the [ that opens a sequence. InterpretOther carries out every case, these included.
inline void InterpretChar(kit::Console& con, Interpreter& state, uint8_t ch) {
  constexpr uint8_t kEsc = 0x1B;
  if (state.inSequence) {
    kit::CountedString<255>& text = state.paramText;
    if ((static_cast<uint8_t>(ch - '0') <= 9 || ch == ';') && text.length < 255) {
      text.chars[text.length++] = ch;
      state.prevChar = ch;
      return;
    }
  } else if (ch >= 0x20) {
    if (state.prevChar != kEsc) {
      PutGlyph(con, ch);
      state.prevChar = ch;
      return;
    }
    if (ch == '[') {
      state.inSequence = true;
      state.paramText.length = 0;
      state.paramRead = 0;
      state.prevChar = ch;
      return;
    }
  } else if (ch == kEsc && state.prevChar != kEsc) {
    state.prevChar = ch;
    return;
  }
  InterpretOther(con, state, ch);
}

// InterpretChar for each character in order. Runs of plain glyphs go to PutGlyphs together.
void InterpretChars(kit::Console& con, Interpreter& state, const uint8_t* chars, size_t count);

}  // namespace ansi
