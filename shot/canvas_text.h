// A Canvas printed as text for a terminal: each row one line, whole, so a terminal narrower than
// the drawing wraps it. Glyphs are code page 437 in UTF-8 whatever font the file carries.
#pragma once

#include <string>

#include "host/renderer.h"
#include "shot/canvas.h"

namespace shot {

// The rows up to the last that shows anything, each without its trailing blanks. In colour the
// cells take the file's own palette or 24-bit colours, exactly at 24-bit depth and the nearest
// the terminal has otherwise; attribute bit 7 is a bright background when the file asks for
// iCE colours and blinks when not. Each call of `flush` takes what was appended so far, so a
// tall drawing is not held twice.
void AppendCanvasText(const Canvas& c, bool colour, host::ColourDepth depth, std::string& out,
                      void (*flush)(std::string& out) = nullptr);

}  // namespace shot
