// The rows a picture of a packshot run shows: those that scrolled off the top, then the rows of
// the final screen, kept as screen bytes (80 cells of character and attribute each).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/console.h"

namespace shot {

// More rows than this make no picture: a picture 16 pixels a row stays at most 160,000 pixels
// high, which common PNG readers still open, and a huge file cannot fill the disk.
constexpr int kPictureRowLimit = 10000;

// Thrown by CollectLeavingRow when the picture would pass the limit, so the run stops early.
struct PictureTooTall {};

struct PictureRows {
  std::vector<uint8_t> cells;  // rows * 160 bytes
  int rows;
};

// A Console::scrollListener: keeps the window's top row as it leaves the screen.
void CollectLeavingRow(void* context, const kit::Console& con);

// Adds screen rows (160 bytes each); throws PictureTooTall past the limit.
void AddPictureRows(PictureRows& picture, const uint8_t* rows, int count);

}  // namespace shot
