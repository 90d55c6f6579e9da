// Full-screen pictures carried in the programs: characters, colour codes and run-length codes,
// expanded straight into the cell buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit {

// Cells the destination holds; the decoder never writes past them.
inline constexpr size_t kImageCells = 80 * 25;

// Expands length bytes of image into destination (the first cell of an 80x25 cell buffer,
// character then attribute). Reads nothing beyond length and writes nothing beyond the
// 2000 cells, whatever the bytes.
void DrawScreenImage(const uint8_t* image, uint8_t* destination, uint16_t length);

}  // namespace kit
