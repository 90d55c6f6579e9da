// The interpreter behind AnsiOutput: control characters and the ESC [ sequences that ANSI art
// for the PC text screen relies on, carried out on the console's window, attribute and cursor.
// What each byte does is said once, in the parser's tables in interpreter.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "kit/console.h"

namespace ansi {

// A field's value is held at most this high while it is collected: any more reads as 0.
inline constexpr uint32_t kFieldTooBig = 2147483648u;

// Lives for the whole run and is never reset, not even between two files: a file that ends
// inside a sequence leaves the next output continuing it. Where the parser stands follows from
// the first two fields: in a sequence, after an ESC (the previous character), or neither.
struct Interpreter {
  bool inSequence;                     // from ESC [ up to the character that ends the sequence
  uint8_t prevChar;                    // the last character received, whatever became of it
  // ParamText, the digits and semicolons collected since ESC [ (at most 255), kept as its length
  // and read into fields as it is collected, so no handler parses it again: fields[0..fieldIndex],
  // the last one still open; how many of them NextParam can take (a semicolon at the very end
  // opens none, since taking the field before it takes it too); and how many it has taken.
  uint8_t paramLength;
  std::array<uint32_t, 256> fields;
  uint8_t fieldIndex;
  uint16_t fieldCount;
  uint16_t fieldsRead;
  uint16_t savedColumn, savedRow;      // ESC [ s, 1-based in the window; 0 = nothing saved
};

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

// One character received, carried out by the parser's tables alone.
void InterpretChar(kit::Console& con, Interpreter& state, uint8_t ch);

// InterpretChar for each character in order, with the same result; in a call of more than one
// character, runs of glyphs, parameter characters and the commonest sequences take shorter paths.
void InterpretChars(kit::Console& con, Interpreter& state, const uint8_t* chars, size_t count);

}  // namespace ansi
