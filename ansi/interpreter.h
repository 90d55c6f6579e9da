// The interpreter behind AnsiOutput: control characters and the ESC [ sequences that ANSI art
// for the PC text screen relies on, carried out on the console's window, attribute and cursor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ansi/cell_output.h"
#include "kit/console.h"

namespace ansi {

// A field's value is held at most this high while it is collected: any more reads as 0.
inline constexpr uint32_t kFieldTooBig = 2147483648u;

// Lives for the whole run and is never reset, not even between two files: a file that ends
// inside a sequence leaves the next output continuing it.
struct Interpreter {
  bool inSequence;                     // from ESC [ up to the character that ends the sequence
  // ParamText, the digits and semicolons collected since ESC [ (at most 255), kept as its length
  // and read into fields as it is collected, so no handler parses it again: fields[0..fieldIndex],
  // the last one still open; how many of them NextParam can take (a semicolon at the very end
  // opens none, since taking the field before it takes it too); and how many it has taken.
  uint8_t paramLength;
  std::array<uint32_t, 256> fields;
  uint8_t fieldIndex;
  uint16_t fieldCount;
  uint16_t fieldsRead;
  uint8_t prevChar;                    // the last character received, whatever became of it
  uint16_t savedColumn, savedRow;      // ESC [ s, 1-based in the window; 0 = nothing saved
};

// ESC [: an empty parameter text.
inline void OpenSequence(Interpreter& state) {
  state.inSequence = true;
  state.paramLength = 0;
  state.fields[0] = 0;
  state.fieldIndex = 0;
  state.fieldCount = 0;
  state.fieldsRead = 0;
}

// Appends a digit or semicolon to the parameter text, which must hold fewer than 255.
inline void CollectParam(Interpreter& state, uint8_t ch) {
  ++state.paramLength;
  if (ch == ';') {
    state.fields[++state.fieldIndex] = 0;
    state.fieldCount = state.fieldIndex;
  } else {
    const uint64_t value = uint64_t{state.fields[state.fieldIndex]} * 10 + (ch - '0');
    state.fields[state.fieldIndex] = value > kFieldTooBig ? kFieldTooBig : static_cast<uint32_t>(value);
    state.fieldCount = static_cast<uint16_t>(state.fieldIndex + 1u);
  }
}

// Whether the parameter text still holds anything.
inline bool ParamsLeft(const Interpreter& state) { return state.fieldsRead < state.fieldCount; }

// Takes the next field off the front of the parameter text: empty or above 2147483647 reads as
// 0, anything else keeps its low 16 bits as a signed number (65535 reads as -1). An empty text
// gives 0.
inline int16_t NextParam(Interpreter& state) {
  if (!ParamsLeft(state)) return 0;
  const uint32_t value = state.fields[state.fieldsRead++];
  return value >= kFieldTooBig ? 0 : static_cast<int16_t>(static_cast<uint16_t>(value));
}

// Every case of InterpretChar; InterpretChar keeps the common ones inline.
void InterpretOther(kit::Console& con, Interpreter& state, uint8_t ch);

// One character received: the byte-at-a-time form of InterpretChars, which the device does not
// call (its runs of glyphs and whole sequences go through InterpretChars' own paths); the tests
// feed bytes through it one by one to check those paths against it. Its common cases stay
// inline: a parameter character collected, a glyph outside any sequence and not after an ESC, an
// ESC that waits, and the [ that opens a sequence.
inline void InterpretChar(kit::Console& con, Interpreter& state, uint8_t ch) {
  constexpr uint8_t kEsc = 0x1B;
  if (state.inSequence) {
    if ((static_cast<uint8_t>(ch - '0') <= 9 || ch == ';') && state.paramLength < 255) {
      CollectParam(state, ch);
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
      OpenSequence(state);
      state.prevChar = ch;
      return;
    }
  } else if (ch == kEsc && state.prevChar != kEsc) {
    state.prevChar = ch;
    return;
  }
  InterpretOther(con, state, ch);
}

// InterpretChar for each character in order. Runs of plain glyphs go out together.
void InterpretChars(kit::Console& con, Interpreter& state, const uint8_t* chars, size_t count);

}  // namespace ansi
