// Where a picture's pixels come from, line by line, for the PNG writers.
#pragma once

#include <cstdint>

namespace host {

// Fills pixel line y (palette indexes, one byte each, or 3 bytes of RGB); asked for lines in
// order from the top.
using PixelLineSource = void (*)(void* context, int y, uint8_t* line);

}  // namespace host
