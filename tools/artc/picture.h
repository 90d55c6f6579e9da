// A full screen as an art source describes it: each of the 80x25 cells is either drawn with a
// character and an attribute, or left alone so that it keeps what the screen showed before.
#pragma once

#include <array>
#include <cstdint>

namespace artc {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

struct Cell {
  bool drawn;
  uint8_t ch;
  uint8_t attribute;
};

struct Picture {
  std::array<Cell, kColumns * kRows> cells;  // row after row
};

inline Cell& At(Picture& p, int column, int row) { return p.cells[row * kColumns + column]; }
inline const Cell& At(const Picture& p, int column, int row) { return p.cells[row * kColumns + column]; }

}  // namespace artc
