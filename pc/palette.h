// The colours of the VGA text modes, 0xRRGGBB: what the PC's attribute nibbles look like, for
// whatever shows a PC screen (the terminal host, the art compiler's preview), and the order of
// the eight colours in ANSI's colour codes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

// Colour 6 is brown (AA5500h), not dark yellow: the VGA halves the green of that one entry.
inline constexpr std::array<uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

constexpr uint32_t VgaColour(int index) { return kVgaPalette[index & 15]; }

// The PC numbers its eight colours with blue in bit 0 and red in bit 2, ANSI's SGR codes with red
// in bit 0 and blue in bit 2: ANSI colour i is the PC's colour kAnsiColourOrder[i]. Swapping the
// two bits back is the same swap, so the table also gives the ANSI number of a PC colour: the
// ANSI device reads colour codes through it and the terminal host writes them.
inline constexpr std::array<uint8_t, 8> kAnsiColourOrder = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr bool IsOwnInverse(const std::array<uint8_t, 8>& order) {
  for (size_t i = 0; i < order.size(); ++i)
    if (order[order[i]] != i) return false;
  return true;
}
static_assert(IsOwnInverse(kAnsiColourOrder));

}  // namespace pc
