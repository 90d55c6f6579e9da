// Text from outside the program (a file name, a setting from the environment) written at the
// cursor as glyphs: what it holds is shown, never obeyed.
#pragma once

#include <string_view>

#include "kit/console.h"
#include "kit/video_detect.h"

namespace kit {

// Writes text through ConsoleOutput at the cursor in the current attribute, wrapping and
// scrolling as the console does, except that the four bytes the console acts on (bell,
// backspace, line feed, carriage return) are stored as their glyphs too.
void WriteGlyphs(Console& con, const VideoState& video, std::string_view text);

}  // namespace kit
