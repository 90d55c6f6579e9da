// Crunching a picture into the screen-image byte format, and expanding it back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/artc/picture.h"

namespace artc {

// Empty when every row's drawn cells come before its undrawn ones (all the format can say);
// otherwise names the first row where they do not.
std::string WhyNotEncodable(const Picture& p);

// The image that draws exactly the picture's drawn cells and nothing else. The picture must be
// encodable. Colour codes appear only where the attribute changes, runs of three or more blanks
// and of four or more equal characters become run codes, characters below 32 always go through
// the character run, and a row's undrawn end costs one next-row code.
std::vector<uint8_t> EncodePicture(const Picture& p);

// The picture an image draws: a cell counts as drawn when the decoder writes it, which shows as
// the same cell after decoding onto two different backgrounds.
Picture DecodeImage(const std::vector<uint8_t>& image);

}  // namespace artc
