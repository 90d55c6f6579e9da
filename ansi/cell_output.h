// Cells at the hardware cursor, cursor moves and scrolling inside the console's window: the ANSI
// device's use of the screen writer it shares with the console (kit/screen_writer.h). Positions
// are 0-based screen coordinates. Nothing here keeps a cursor of its own; every call asks the BIOS
// afresh, so the console's moves between two device characters always count.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kit/console.h"
#include "kit/screen_writer.h"
#include "pc/machine.h"
#include "pc/video_bios.h"

namespace ansi {

// INT 10h AH=03h, page 0.
inline void GetCursor(kit::Console& con, uint16_t& column, uint16_t& row) {
  uint8_t x = 0, y = 0;
  pc::BiosGetCursor(*con.pc, x, y);
  column = x;
  row = y;
}

// Every store of the device waits for the visible part of the frame while the snow flag is on.
inline constexpr kit::SnowSync kSync = kit::SnowSync::VisibleFrame;

// The place clamped into the window, INT 10h AH=02h.
inline void SetCursorInWindow(pc::Machine& m, uint8_t x, uint8_t y, const kit::Window& w) {
  kit::ClampToWindow(w, x, y);
  pc::BiosSetCursor(m, x, y);
}

// Only the low byte of each argument counts, as an unsigned number, so 255 lands on the right
// edge rather than wrapping to the left one.
inline void SetCursor(kit::Console& con, uint16_t column, uint16_t row) {
  SetCursorInWindow(*con.pc, static_cast<uint8_t>(column), static_cast<uint8_t>(row), kit::WindowOf(con));
}

// Stores ch in the current attribute at the page-0 cursor of the BIOS data area. The cursor
// stays.
[[gnu::always_inline]] inline void PutCell(kit::Console& con, uint8_t ch) {
  pc::Machine& m = *con.pc;
  const unsigned x = m.low[pc::kBdaCursorPos];
  const unsigned y = m.low[pc::kBdaCursorPos + 1];
  kit::StoreCell(con, kit::CellAddress(m, x, y), ch, con.attribute, kSync);
}

inline void ScrollWindowUp(kit::Console& con) { kit::ScrollWindowUp(con, kSync); }

// The glyph at the cursor, then on: the wrap is immediate, so after the last column the cursor
// already stands at the start of the next row, and a glyph in the bottom-right cell scrolls.
// Runs once per character shown: everything it needs from the console is read before the cell
// store, which could otherwise alias it.
[[gnu::always_inline]] inline void PutGlyph(kit::Console& con, uint8_t ch) {
  pc::Machine& m = *con.pc;
  const kit::Window w = kit::WindowOf(con);
  uint8_t x = 0, y = 0;
  pc::BiosGetCursor(m, x, y);
  PutCell(con, ch);  // the same page-0 cursor, from the BIOS data
  kit::Advance(con, w, x, y, kSync);
  SetCursorInWindow(m, x, y, w);
}

// Four glyphs and one attribute (repeated in the odd bytes of `attributes`) as four cells in
// one store: the glyph bytes spread to every other byte, the attribute between.
inline void StoreFourCells(uint8_t* cell, const uint8_t* glyphs, uint64_t attributes) {
  static_assert(std::endian::native == std::endian::little, "cells are stored as little-endian words");
  uint32_t four;
  std::memcpy(&four, glyphs, 4);
  uint64_t spread = four;
  spread = (spread | (spread << 16)) & 0x0000FFFF0000FFFFull;
  spread = (spread | (spread << 8)) & 0x00FF00FF00FF00FFull;
  spread |= attributes;
  std::memcpy(cell, &spread, 8);
}

// The same as PutGlyph for each glyph in order. Nothing can move the cursor between them, so it
// is read once and set once; cells, wraps and scrolls are exactly PutGlyph's. Inline: the
// interpreter hands every run of plain glyphs to it.
inline void PutGlyphs(kit::Console& con, const uint8_t* glyphs, size_t count) {
  if (con.snow) {
    for (size_t i = 0; i < count; ++i) PutGlyph(con, glyphs[i]);
    return;
  }
  pc::Machine& m = *con.pc;
  const kit::Window w = kit::WindowOf(con);
  const uint8_t left = w.left, top = w.top, right = w.right, bottom = w.bottom;
  const uint8_t attribute = con.attribute;
  const bool mono = pc::VideoMode(m) == 7;
  const unsigned columns = pc::Peek16(m, pc::kBdaColumns);
  const unsigned mask = mono ? 0xFFFFu : 0x7FFFu;
  uint8_t* const segment = pc::SegmentBytes(m, mono ? pc::kMonoSegment : pc::kColourSegment);
  const uint64_t attributes = 0x0100010001000100ull * attribute;
  uint8_t x = 0, y = 0;
  pc::BiosGetCursor(m, x, y);
  size_t i = 0;
  while (i < count) {
    const unsigned offset = static_cast<uint16_t>((y * columns + x) * 2) & mask;
    uint8_t* cell = segment + offset;
    if (x >= left && x < right && y >= top && y <= bottom && offset + (right - x) * 2u <= mask + 1) {
      // Inside the window short of its right edge, where the cells lie side by side.
      const size_t run = std::min<size_t>(right - x, count - i);
      const uint8_t* from = glyphs + i;
      // Stores that may overlap, rewriting the same cells with the same bytes, so that the
      // short runs art is made of need no loop: 1 to 3 cells as three single ones, 4 to 8 as two
      // stores of four.
      if (run < 4) {
        const size_t middle = run / 2, last = run - 1;
        cell[0] = from[0];
        cell[1] = attribute;
        cell[middle * 2] = from[middle];
        cell[middle * 2 + 1] = attribute;
        cell[last * 2] = from[last];
        cell[last * 2 + 1] = attribute;
      } else {
        StoreFourCells(cell, from, attributes);
        StoreFourCells(cell + (run - 4) * 2, from + run - 4, attributes);
        if (run > 8) {
          for (size_t k = 4; k + 4 < run; k += 4) StoreFourCells(cell + k * 2, from + k, attributes);
        }
      }
      x = static_cast<uint8_t>(x + run);
      i += run;
      continue;
    }
    cell[0] = glyphs[i];
    cell[1] = attribute;
    ++i;
    // PutGlyph's moves, with SetCursor's clamp, kept in registers.
    kit::Advance(con, w, x, y, kSync);
    kit::ClampToWindow(w, x, y);
  }
  pc::BiosSetCursor(m, x, y);
}

#if defined(__SSE2__)
// PutGlyphs for the first `count` (0 to 16) of the 16 characters in `sixteen`, where they need
// no wrap: the cursor in the window and the run short of its right
// edge, no snow. The 16 cells from the cursor are read, the run's cells put in, and all written
// back, so no branch depends on the run's length; the cells past the run get their own bytes
// again. Returns false, having changed nothing, wherever that does not hold.
[[gnu::always_inline]] inline bool PutShortRun(kit::Console& con, __m128i sixteen, unsigned count) {
  // 32 set bytes, then 32 clear: the 32 bytes from 32 - 2n on keep the first n cells.
  alignas(64) static constexpr uint8_t kCellMask[64] = {
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  pc::Machine& m = *con.pc;
  const kit::Window w = kit::WindowOf(con);
  uint8_t x = 0, y = 0;
  pc::BiosGetCursor(m, x, y);
  const bool mono = pc::VideoMode(m) == 7;
  const unsigned columns = pc::Peek16(m, pc::kBdaColumns);
  const unsigned offset = static_cast<uint16_t>((y * columns + x) * 2) & (mono ? 0xFFFFu : 0x7FFFu);
  if (con.snow || x < w.left || x + count > w.right || y < w.top || y > w.bottom ||
      offset + 32 > (mono ? 0x10000u : 0x8000u))
    return false;
  uint8_t* cell = pc::SegmentBytes(m, mono ? pc::kMonoSegment : pc::kColourSegment) + offset;
  const __m128i attribute = _mm_set1_epi8(static_cast<char>(con.attribute));
  const uint8_t* mask = kCellMask + 32 - 2 * count;
  const __m128i keep0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask));
  const __m128i keep1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + 16));
  const __m128i old0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell));
  const __m128i old1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell + 16));
  const __m128i new0 = _mm_unpacklo_epi8(sixteen, attribute);
  const __m128i new1 = _mm_unpackhi_epi8(sixteen, attribute);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(cell),
                   _mm_or_si128(_mm_and_si128(keep0, new0), _mm_andnot_si128(keep0, old0)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(cell + 16),
                   _mm_or_si128(_mm_and_si128(keep1, new1), _mm_andnot_si128(keep1, old1)));
  pc::BiosSetCursor(m, static_cast<uint8_t>(x + count), y);
  return true;
}
#endif

void CarriageReturn(kit::Console& con);
// Down one row; on the bottom row the window scrolls and the cursor stays.
void LineFeed(kit::Console& con);
// Left one column, or to the right edge of the row above; nothing is erased.
void BackSpace(kit::Console& con);

// ConsoleSnow, decided anew by the screen writer's probe whatever the console chose at start-up.
inline void DecideSnow(kit::Console& con) { con.snow = kit::DisplaySnows(*con.pc); }

}  // namespace ansi
