#include "ansi/cell_output.h"

#include <cstring>

#include "pc/clock.h"
#include "pc/regs.h"

namespace ansi {

void SynchronisedStore(pc::Machine& m, uint8_t* cell, uint8_t ch, uint8_t attribute) {
  while (pc::InPort(m, 0x3DA) & 0x01) {
  }
  pc::DisableInterrupts(m);
  while (pc::InPort(m, 0x3DA) & 0x09) {
  }
  cell[0] = ch;
  cell[1] = attribute;
  pc::EnableInterrupts(m);
}

void ScrollWindowUp(kit::Console& con) {
  if (con.scrollListener) con.scrollListener(con.scrollContext, con);
  pc::Machine& m = *con.pc;
  const unsigned left = con.windowLeft, right = con.windowRight;
  const unsigned top = con.windowTop, bottom = con.windowBottom;
  const uint8_t attribute = con.attribute;
  if (!con.snow && left <= right && top <= bottom) {
    // Rows lie one after the other in memory; when the window's rows do not wrap around the
    // segment, whole rows move at once.
    const unsigned columns = pc::Peek16(m, pc::kBdaColumns);
    const unsigned limit = pc::VideoMode(m) == 7 ? 0x10000u : 0x8000u;
    const unsigned last = ((bottom * columns) + right) * 2 + 2;
    if (right < columns && last <= limit) {
      const size_t width = (right - left + 1) * 2;
      const size_t stride = columns * 2;
      uint8_t* first = CellAddress(m, left, top);
      if (width == stride && bottom > top) {
        std::memmove(first, first + stride, stride * (bottom - top));
      } else {
        for (unsigned y = top; y < bottom; ++y)
          std::memmove(first + (y - top) * stride, first + (y - top + 1) * stride, width);
      }
      uint8_t* blank = first + (bottom - top) * stride;
      for (size_t i = 0; i < width; i += 2) {
        blank[i] = ' ';
        blank[i + 1] = attribute;
      }
      return;
    }
  }
  for (unsigned y = top; y < bottom; ++y) {
    for (unsigned x = left; x <= right; ++x) {
      const uint8_t* from = CellAddress(m, x, y + 1);
      StoreCell(con, CellAddress(m, x, y), from[0], from[1]);
    }
  }
  for (unsigned x = left; x <= right; ++x) StoreCell(con, CellAddress(m, x, bottom), ' ', attribute);
}

void PutGlyphs(kit::Console& con, const uint8_t* glyphs, size_t count) {
  if (con.snow) {
    for (size_t i = 0; i < count; ++i) PutGlyph(con, glyphs[i]);
    return;
  }
  pc::Machine& m = *con.pc;
  const uint8_t left = con.windowLeft, top = con.windowTop;
  const uint8_t right = con.windowRight, bottom = con.windowBottom;
  const uint8_t attribute = con.attribute;
  const bool mono = pc::VideoMode(m) == 7;
  const unsigned columns = pc::Peek16(m, pc::kBdaColumns);
  const unsigned mask = mono ? 0xFFFFu : 0x7FFFu;
  uint8_t* const segment = pc::SegmentBytes(m, mono ? pc::kMonoSegment : pc::kColourSegment);
  uint8_t x = 0, y = 0;
  pc::BiosGetCursor(m, x, y);
  for (size_t i = 0; i < count; ++i) {
    uint8_t* cell = segment + (static_cast<uint16_t>((y * columns + x) * 2) & mask);
    cell[0] = glyphs[i];
    cell[1] = attribute;
    // PutGlyph's moves, with SetCursor's clamp, kept in registers.
    if (x < right) {
      ++x;
    } else if (y < bottom) {
      x = left;
      ++y;
    } else {
      pc::BiosSetCursor(m, x, y);
      ScrollWindowUp(con);
      x = left;
    }
    if (x < left) x = left;
    if (x > right) x = right;
    if (y < top) y = top;
    if (y > bottom) y = bottom;
  }
  pc::BiosSetCursor(m, x, y);
}

void CarriageReturn(kit::Console& con) {
  uint16_t x = 0, y = 0;
  GetCursor(con, x, y);
  if (x > con.windowLeft) SetCursor(con, con.windowLeft, y);
}

void LineFeed(kit::Console& con) {
  uint16_t x = 0, y = 0;
  GetCursor(con, x, y);
  if (y < con.windowBottom) {
    SetCursor(con, x, static_cast<uint16_t>(y + 1));
  } else {
    ScrollWindowUp(con);
  }
}

void BackSpace(kit::Console& con) {
  uint16_t x = 0, y = 0;
  GetCursor(con, x, y);
  if (x > con.windowLeft) {
    SetCursor(con, static_cast<uint16_t>(x - 1), y);
  } else if (y > con.windowTop) {
    SetCursor(con, con.windowRight, static_cast<uint16_t>(y - 1));
  }
}

void DecideSnow(kit::Console& con) {
  pc::Machine& m = *con.pc;
  if (pc::VideoMode(m) == 7) {
    con.snow = false;
    return;
  }
  pc::Regs r{};
  r.ah = 0x12;  // INT 10h AH=12h BL=10h: EGA information
  r.bl = 0x10;
  r.bh = 0xFF;
  pc::Int10(m, r);
  con.snow = r.bh == 0xFF;
}

}  // namespace ansi
