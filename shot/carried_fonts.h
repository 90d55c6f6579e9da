// The fonts packshot carries, found by the names SAUCE records give them ("IBM VGA", "IBM EGA43",
// "IBM VGA 850"...): code pages 437, 850, 857, 865 and 866 in the VGA's 8x16 cells, the EGA's
// 8x14 and the 8x8 of the 50- and 43-line modes. Built in from Debian's console fonts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shot/canvas.h"

namespace shot {

// The name of the font drawn when neither the options nor the file choose one.
inline constexpr const char* kDefaultFontName = "IBM VGA";

// Fills `font` with the 256 glyphs of the font called `name` (letter case and outer blanks do
// not matter) and says whether it is one of the EGA's, drawn in 350 lines rather than 400.
// False when no font of that name is carried.
bool CarriedFontNamed(std::string_view name, CanvasFont& font, bool& ega);

// Every name CarriedFontNamed knows, the short ones (code page 437) first.
std::vector<std::string> CarriedFontNames();

}  // namespace shot
