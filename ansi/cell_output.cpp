#include "ansi/cell_output.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif


#include "pc/display_status.h"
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

namespace {

// memmove for a destination below its source, as scrolling needs: a plain forward copy in
// 64-byte steps, each loaded whole before it is stored, so any overlap is safe. For the 3840
// bytes of a screen scroll this is well ahead of the library's string-move instruction on the
// machines measured; where the processor has AVX2 it moves 32 bytes at a time.
void MoveDownPortable(uint8_t* to, const uint8_t* from, size_t bytes) {
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 64 <= bytes; i += 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 48));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 16), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 32), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 48), d);
  }
#endif
  if (i < bytes) std::memmove(to + i, from + i, bytes - i);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void MoveDownAvx2(uint8_t* to, const uint8_t* from, size_t bytes) {
  size_t i = 0;
  for (; i + 64 <= bytes; i += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 32), b);
  }
  if (i < bytes) std::memmove(to + i, from + i, bytes - i);
}

// Where the processor has AVX-512, 64 bytes a step, stored on whole cache lines: the first 64
// bytes go unaligned, the steps from the first line boundary after them, and the last 64 bytes
// unaligned again. The source is at least 64 bytes above the destination, so no load reads a
// byte that a store before it has already replaced.
__attribute__((target("avx512f"))) void MoveDownAvx512(uint8_t* to, const uint8_t* from, size_t bytes) {
  if (bytes < 128 || from - to < 64) {
    MoveDownAvx2(to, from, bytes);
    return;
  }
  _mm512_storeu_si512(to, _mm512_loadu_si512(from));
  size_t i = 64 - (reinterpret_cast<uintptr_t>(to) & 63);
  for (; i + 64 <= bytes; i += 64) _mm512_store_si512(to + i, _mm512_loadu_si512(from + i));
  _mm512_storeu_si512(to + bytes - 64, _mm512_loadu_si512(from + bytes - 64));
}
#endif

void MoveDown(uint8_t* to, const uint8_t* from, size_t bytes) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (__builtin_cpu_supports("avx512f")) {
    MoveDownAvx512(to, from, bytes);
    return;
  }
  if (__builtin_cpu_supports("avx2")) {
    MoveDownAvx2(to, from, bytes);
    return;
  }
#endif
  MoveDownPortable(to, from, bytes);
}

}  // namespace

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
        MoveDown(first, first + stride, stride * (bottom - top));
      } else {
        for (unsigned y = top; y < bottom; ++y)
          std::memmove(first + (y - top) * stride, first + (y - top + 1) * stride, width);
      }
      // The new bottom row: blanks in the current attribute, four cells to a store.
      uint8_t* blank = first + (bottom - top) * stride;
      const uint8_t four[8] = {' ', attribute, ' ', attribute, ' ', attribute, ' ', attribute};
      size_t i = 0;
#if defined(__SSE2__)
      uint64_t pattern;
      std::memcpy(&pattern, four, 8);
      const __m128i eight = _mm_set1_epi64x(static_cast<long long>(pattern));
      for (; i + 16 <= width; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(blank + i), eight);
#endif
      for (; i + 8 <= width; i += 8) std::memcpy(blank + i, four, 8);
      for (; i < width; i += 2) std::memcpy(blank + i, four, 2);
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
