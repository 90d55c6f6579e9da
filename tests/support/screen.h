// Reading a PC's screen back in tests: the visible segment, 1-based column and row as the
// programs count them, and frames the script host recorded.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "pc/machine.h"

namespace support {

inline const uint8_t* CellAt(const pc::Machine& m, int column, int row) {
  return pc::SegmentBytes(m, pc::VisibleSegment(m)) + ((row - 1) * 80 + column - 1) * 2;
}
inline uint8_t CharAt(const pc::Machine& m, int column, int row) { return CellAt(m, column, row)[0]; }
inline uint8_t AttributeAt(const pc::Machine& m, int column, int row) { return CellAt(m, column, row)[1]; }

// The 80 character bytes of a row.
inline std::string ScreenRow(const pc::Machine& m, int row) {
  std::string text(80, ' ');
  for (int c = 1; c <= 80; ++c) text[c - 1] = static_cast<char>(CharAt(m, c, row));
  return text;
}
// The row without its trailing blanks (20h and 00h).
inline std::string ScreenRowTrimmed(const pc::Machine& m, int row) {
  std::string text = ScreenRow(m, row);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// Where the BIOS cursor stands.
inline void CursorAt(const pc::Machine& m, int& column, int& row) {
  column = m.low[pc::kBdaCursorPos] + 1;
  row = m.low[pc::kBdaCursorPos + 1] + 1;
}

// The 80 character bytes of a row of a recorded frame.
inline std::string FrameRow(const std::array<uint8_t, pc::kScreenBytes>& frame, int row) {
  std::string s;
  for (int c = 0; c < 80; ++c) s += static_cast<char>(frame[((row - 1) * 80 + c) * 2]);
  return s;
}

}  // namespace support
