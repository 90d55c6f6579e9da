// The colours of the VGA text modes, 0xRRGGBB: what the PC's attribute nibbles look like, for
// whatever shows a PC screen (the terminal host, the art compiler's preview).
#pragma once

#include <array>
#include <cstdint>

namespace pc {

// Colour 6 is brown (AA5500h), not dark yellow: the VGA halves the green of that one entry.
inline constexpr std::array<uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

constexpr uint32_t VgaColour(int index) { return kVgaPalette[index & 15]; }

}  // namespace pc
