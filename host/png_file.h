// Pictures written as PNG files (libpng): small indexed-colour pictures of the PC's screen.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Fills pixel line y (palette indexes, one byte each); asked for lines in order from the top.
using PixelLineSource = void (*)(void* context, int y, uint8_t* line);

// Writes a 4-bit indexed PNG of width x height pixels with up to 16 colours (0xRRGGBB). The file
// appears under `path` whole or not at all, even when a signal ends the process meanwhile
// (pc/new_file.h); it is synced, and a file it replaces keeps its permissions. A device or a FIFO
// is written where it is. "-" writes to standard output. False with a reason on any failure.
bool WriteIndexedPng(const std::string& path, int width, int height, const uint32_t* palette, int colours,
                     PixelLineSource source, void* context, std::string& error);

}  // namespace host
