// Where a picture's pixels come from, line by line, for the PNG writers.
#pragma once

#include <cstdint>

namespace host {

// Fills pixel line y (palette indexes, one byte each, or 3 bytes of RGB); asked for lines in
// order from the top.
using PixelLineSource = void (*)(void* context, int y, uint8_t* line);

// A picture's lines. `line` gives them a pixel a byte (or RGB). `packed`, where the source has
// it, gives them with two pixels a byte, the first in the high half, as the PNG holds them, so
// the writer need not pack them itself; it is asked only for a picture of 16 colours or fewer,
// and may be null.
struct PixelLines {
  PixelLineSource line;
  PixelLineSource packed;
  void* context;
};

}  // namespace host
