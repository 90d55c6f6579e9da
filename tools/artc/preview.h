// Showing a picture on a terminal: UTF-8 glyphs in the VGA palette, for a person to look at.
#pragma once

#include <string>

#include "tools/artc/picture.h"

namespace artc {

// 25 lines of 80 cells with 24-bit colour and blink sequences. Undrawn cells show as the cleared
// screen would (blank, light grey on black), or as a dim dot when markUndrawn is set.
std::string PreviewText(const Picture& p, bool markUndrawn);

}  // namespace artc
