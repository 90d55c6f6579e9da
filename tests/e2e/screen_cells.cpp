/*
 * Turns the output of tmux `capture-pane -e` back into rows of cells, each with its glyph and
 * colours. ParseScreen walks the capture byte by byte and starts a new row at each newline. It
 * reads each CSI escape into numbers and passes the ones ending in 'm' to ApplySgr, which updates
 * a running foreground and background. It cuts each glyph at its UTF-8 length. PcScreen then
 * shapes that result into a fixed 80x25 grid, so screens from two programs can be compared cell
 * for cell.
 */
#include "screen_cells.h"

#include <cctype>
#include <cstdlib>

namespace e2e {
namespace {

// The xterm 16-colour palette as tmux reports indexed colours; only used when a terminal did not
// get 24-bit colour.
constexpr int kIndexed[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                              0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                              0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

// An empty list comes from a bare ESC[m and resets both colours to -1, the same as an explicit 0.
void ApplySgr(const std::vector<int>& p, int& fg, int& bg) {
  if (p.empty()) {
    fg = bg = -1;
    return;
  }
  for (size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) {
      fg = bg = -1;
    } else if ((v == 38 || v == 48) && i + 1 < p.size()) {
      int colour = -1;
      if (p[i + 1] == 2 && i + 4 < p.size()) {
        colour = p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4];
        i += 4;
      } else if (p[i + 1] == 5 && i + 2 < p.size()) {
        colour = p[i + 2] < 16 ? kIndexed[p[i + 2]] : -2;
        i += 2;
      }
      (v == 38 ? fg : bg) = colour;
    } else if (v == 39) {
      fg = -1;
    } else if (v == 49) {
      bg = -1;
    } else if (v >= 30 && v <= 37) {
      // Normal codes 30-37 map to palette 0-7, and bright codes 90-97 map to 8-15. For example, 91
      // gives kIndexed[9], 0xFF5555.
      fg = kIndexed[v - 30];
    } else if (v >= 90 && v <= 97) {
      fg = kIndexed[v - 90 + 8];
    } else if (v >= 40 && v <= 47) {
      bg = kIndexed[v - 40];
    } else if (v >= 100 && v <= 107) {
      bg = kIndexed[v - 100 + 8];
    }
  }
}

}  // namespace

std::vector<std::vector<Cell>> ParseScreen(const std::string& line) {
  // capture-pane -e only says what changes, so colours carry over from one row to the next.
  std::vector<std::vector<Cell>> rows(1);
  int fg = -1, bg = -1;
  size_t i = 0;
  while (i < line.size()) {
    // The byte is unsigned so the lead-byte tests against 0xC0 and above work.
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    // Digits separated by ';' or ':' are collected, and an empty field counts as 0, so ESC[;5m
    // gives {0,5}.
    if (c == 0x1B && i + 1 < line.size() && line[i + 1] == '[') {
      size_t j = i + 2;
      std::vector<int> params;
      std::string number;
      while (j < line.size() && (std::isdigit(static_cast<unsigned char>(line[j])) || line[j] == ';' || line[j] == ':')) {
        if (line[j] == ';' || line[j] == ':') {
          params.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
          number.clear();
        } else {
          number += line[j];
        }
        ++j;
      }
      // The last number is kept only if there was one or a separator came before it, so ESC[m
      // leaves the list empty.
      if (!number.empty() || (!params.empty())) params.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
      // Sequences whose final byte is not 'm' are skipped without effect, and i moves past their
      // final byte.
      if (j < line.size() && line[j] == 'm') ApplySgr(params, fg, bg);
      i = j + 1;
      continue;
    }
    // The byte count comes from the lead byte: E2 94 80 (U+2500) takes 3 bytes. ASCII and any
    // stray continuation byte take 1.
    size_t len = 1;
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    rows.back().push_back(Cell{line.substr(i, len), fg, bg});
    i += len;
  }
  return rows;
}

std::string Text(const std::vector<Cell>& cells) {
  std::string text;
  for (const Cell& c : cells) text += c.glyph;
  return text;
}

std::string Repeat(const std::string& glyph, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += glyph;
  return s;
}

std::vector<std::vector<Cell>> PcScreen(const std::string& capture) {
  auto rows = ParseScreen(capture);
  // Lines past 25 are dropped, and missing rows are added empty, then padded below.
  rows.resize(25);
  for (auto& row : rows) {
    row.resize(80, Cell{" ", -1, -1});
    for (auto& c : row) {
      // Any negative background, default or unknown, is read as black. A blank's foreground is
      // cleared because it shows nothing.
      if (c.bg < 0) c.bg = 0;
      if (c.glyph == " ") c.fg = -1;
    }
  }
  return rows;
}

}  // namespace e2e
