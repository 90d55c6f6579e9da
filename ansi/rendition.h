// SGR's codes as changes to the PC attribute: the table the colour handler and the shorter path
// for colour sequences both apply, so the two cannot disagree.
#pragma once

#include <array>
#include <cstdint>

#include "pc/palette.h"

namespace ansi {

// A rendition code as a mask and bits for the attribute: attribute := (attribute AND keep) OR set.
// Codes 7 and 8 move bits around and are done apart; codes the device ignores keep everything.
struct Rendition {
  uint8_t keep, set;
};

constexpr std::array<Rendition, 256> MakeRenditions() {
  std::array<Rendition, 256> table{};
  for (Rendition& r : table) r = {0xFF, 0x00};
  table[0] = {0x00, 0x07};  // normal: light grey on black
  table[1] = {0xFF, 0x08};  // intensity
  table[2] = {0xF7, 0x00};  // intensity off
  table[5] = {0xFF, 0x80};  // blink, slow
  table[6] = {0xFF, 0x80};  // blink, fast
  for (int i = 0; i < 8; ++i) {
    const uint8_t colour = pc::kAnsiColourOrder[i];
    table[30 + i] = {0xF8, colour};                                // foreground
    table[40 + i] = {0x8F, static_cast<uint8_t>(colour << 4)};     // background
  }
  return table;
}
inline constexpr std::array<Rendition, 256> kRenditions = MakeRenditions();

// One rendition code (a field mod 256) applied to an attribute.
[[gnu::always_inline]] inline uint8_t Render(uint8_t a, unsigned code) {
  if (code == 7) {
    // Reverse: the colours swap; intensity and blink stay where they are.
    return static_cast<uint8_t>((a & 0x88) | ((a & 0x07) << 4) | ((a & 0x70) >> 4));
  }
  if (code == 8) {
    // Concealed: the foreground takes the background's colour; intensity and blink go.
    return static_cast<uint8_t>((a & 0x70) | ((a & 0x70) >> 4));
  }
  return static_cast<uint8_t>((a & kRenditions[code].keep) | kRenditions[code].set);
}

}  // namespace ansi
