// packshot's text outputs: the printed rows (the ones that scroll away as they leave, then the
// final screen) in the terminal's colours or none, and the binary dump of the final screen.
#pragma once

#include <string>

#include "host/renderer.h"
#include "kit/console.h"

namespace shot {

struct Transcript {
  bool colour;
  host::ColourDepth depth;
  std::string text;  // printed rows not yet written out
};

// Colour as --color=WHEN asks: "auto" gives it only to a terminal that shows colours, and not
// when NO_COLOR is set.
Transcript TranscriptFor(const std::string& colourWhen);

// A Console::scrollListener (context: a Transcript): the window's top row is about to leave the
// screen, so it is printed now and memory stays flat however long the file.
void PrintLeavingRow(void* context, const kit::Console& con);

// The final screen's rows: all 25 when screenOnly, else up to the last one showing anything.
void PrintFinalScreen(Transcript& t, const uint8_t* screen, bool screenOnly);

// One line on standard error behind the program's name: how packshot tells of a failure.
void Say(const std::string& text);

// The 4000 screen bytes, the cursor's column and row (1-based) and the current attribute.
void WriteDump(kit::Console& con, const uint8_t* screen);

}  // namespace shot
