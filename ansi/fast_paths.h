// The interpreter's shorter paths, taken in write calls of more than one character: runs of
// glyphs stored many cells at a time, parameter text collected with the open field in a
// register, and the commonest tokens of art (colour and cursor-forward sequences, CR LF) read
// straight from the characters. Each does exactly what the parser's tables (interpreter.cpp)
// would do byte by byte; interpreter.cpp checks the rows they rely on when it compiles, and the
// differential tests compare the two on any console. Cell addresses come from the screen writer
// (kit::CellPlaceOf) like every other store of the device.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ansi/interpreter.h"
#include "kit/console.h"

namespace ansi {

// What the shorter paths take the parser's tables to say, checked against them in
// interpreter.cpp: outside a sequence every byte from 20h up is a glyph; ESC [ opens a sequence;
// the parameter characters are the digits and the semicolon; m is the colour sequence's final and
// C cursor forward's; CR and LF are the carriage return and the line feed.
inline constexpr uint8_t kEsc = 0x1B;
inline constexpr uint8_t kFirstGlyph = 0x20;
inline constexpr uint8_t kColourFinal = 'm';
inline constexpr uint8_t kForwardFinal = 'C';
constexpr bool IsParamChar(uint8_t c) { return (c >= '0' && c <= '9') || c == ';'; }

// ESC [: an empty parameter text.
inline void OpenSequence(Interpreter& s) {
  s.paramLength = 0;
  s.fields[0] = 0;
  s.fieldIndex = 0;
  s.fieldCount = 0;
  s.fieldsRead = 0;
}

// A digit or semicolon onto the parameter text, its field read as it comes. The 256th parameter
// character abandons the sequence and goes with it.
void Collect(Interpreter& s, uint8_t c);

// Carries out the characters from `i` on for as long as a shorter path applies: outside a
// sequence and not after an ESC, glyphs, ESC [ and the sequences and CR LF above; in a sequence,
// its parameter characters. Returns where the first character that must go through the parser's
// tables stands, or `count`. The previous character is kept as the tables keep it.
size_t InterpretByShortPaths(kit::Console& con, Interpreter& s, const uint8_t* chars, size_t i, size_t count);

}  // namespace ansi
