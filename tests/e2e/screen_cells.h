// Reads `capture-pane -e` output back into cells with their colours.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct Cell {
  std::string glyph;  // UTF-8
  int fg = -1;        // 0xRRGGBB, or -1 for the terminal's default
  int bg = -1;
};

// Rows of cells from a whole capture (one line per row).
std::vector<std::vector<Cell>> ParseScreen(const std::string& capture);
// The 80x25 PC screen as a pane shows it, read so that two programs' screens compare cell for
// cell: every row 80 cells, the terminal's default background read as black, and a blank's
// foreground ignored (it shows nothing).
std::vector<std::vector<Cell>> PcScreen(const std::string& capture);
// The glyphs of a row of cells, joined.
std::string Text(const std::vector<Cell>& cells);
// A glyph n times over, as a rule or a run of dots shows on screen.
std::string Repeat(const std::string& glyph, int n);

inline constexpr int kLightGrey = 0xAAAAAA;
inline constexpr int kDarkGrey = 0x555555;

}  // namespace e2e
