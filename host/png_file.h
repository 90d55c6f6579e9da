// Pictures written as PNG files: small indexed-colour pictures of the PC's screen, and
// RGB ones for the rare picture of more than 256 colours.
#pragma once

#include <cstdint>
#include <string>

#include "host/picture_deflate.h"
#include "host/pixel_lines.h"

namespace host {

// Writes an indexed PNG of width x height pixels with up to 256 colours (0xRRGGBB): 4 bits a
// pixel for 16 colours or fewer, else 8. rowLines: the pixel lines of a text row, when the
// picture is one of text rows of one height (0 when not), which the deflater looks back by;
// effort: how hard it works for fewer bytes. The file appears under `path` whole or not at all, even
// when a signal ends the process meanwhile (pc/new_file.h); it is synced, and a file it replaces
// keeps its permissions. A device or a FIFO is written where it is. "-" writes to standard
// output. False with a reason on any failure.
bool WriteIndexedPng(const std::string& path, int width, int height, int rowLines, DeflateEffort effort,
                     const uint32_t* palette, int colours, PixelLines lines, std::string& error);

// The same for a picture of any colours: 24 bits a pixel, the source giving red, green, blue.
bool WriteRgbPng(const std::string& path, int width, int height, int rowLines, DeflateEffort effort,
                 PixelLines lines, std::string& error);

}  // namespace host
