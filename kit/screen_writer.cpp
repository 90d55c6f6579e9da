#include "kit/screen_writer.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "pc/regs.h"
#include "pc/video_bios.h"

namespace kit {

void VisibleFrameStore(pc::Machine& m, uint8_t* cell, uint8_t ch, uint8_t attribute) {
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

// Blanks in the attribute over `bytes` bytes of cells that lie side by side, four cells to a
// store.
void Blank(uint8_t* cells, size_t bytes, uint8_t attribute) {
  const uint8_t four[8] = {' ', attribute, ' ', attribute, ' ', attribute, ' ', attribute};
  size_t i = 0;
#if defined(__SSE2__)
  uint64_t pattern;
  std::memcpy(&pattern, four, 8);
  const __m128i eight = _mm_set1_epi64x(static_cast<long long>(pattern));
  for (; i + 16 <= bytes; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + i), eight);
#endif
  for (; i + 8 <= bytes; i += 8) std::memcpy(cells + i, four, 8);
  for (; i < bytes; i += 2) std::memcpy(cells + i, four, 2);
}

// The scroll's copy one cell at a time, each cell at its own wrapped address and, with the snow
// flag on, each store waiting its own way.
template <SnowSync sync>
void CopyRowsUpByCell(Console& con, unsigned left, unsigned top, unsigned right, unsigned bottom) {
  pc::Machine& m = *con.pc;
  for (unsigned y = top; y < bottom; ++y) {
    for (unsigned x = left; x <= right; ++x) {
      const uint8_t* from = CellAddress(m, x, y + 1);
      StoreCell(con, CellAddress(m, x, y), from[0], from[1], sync);
    }
  }
}

}  // namespace

void ScrollWindowUp(Console& con, SnowSync sync) {
  const unsigned left = con.windowLeft, right = con.windowRight;
  const unsigned top = con.windowTop, bottom = con.windowBottom;
  if (left > right || top > bottom) return;
  if (con.scrollListener) con.scrollListener(con.scrollContext, con);
  pc::Machine& m = *con.pc;
  const uint8_t attribute = con.attribute;
  if (!con.snow) {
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
      Blank(first + (bottom - top) * stride, width, attribute);
      return;
    }
  }
  if (sync == SnowSync::VisibleFrame) {
    CopyRowsUpByCell<SnowSync::VisibleFrame>(con, left, top, right, bottom);
  } else {
    CopyRowsUpByCell<SnowSync::RetraceStart>(con, left, top, right, bottom);
  }
  FillRow(con, bottom, left, right, sync);
}

void FillRow(Console& con, unsigned y, unsigned fromX, unsigned toX, SnowSync sync) {
  if (fromX > toX) return;
  pc::Machine& m = *con.pc;
  const uint8_t attribute = con.attribute;
  uint8_t* first = CellAddress(m, fromX, y);
  const size_t bytes = (toX - fromX + 1) * 2;
  const uint8_t* end = pc::SegmentBytes(m, pc::VisibleSegment(m)) + (pc::VideoMode(m) == 7 ? 0x10000 : 0x8000);
  if (first + bytes <= end) {
    // The row's cells lie side by side.
    if (!con.snow) {
      Blank(first, bytes, attribute);
    } else {
      for (size_t i = 0; i < bytes; i += 2) StoreCell(con, first + i, ' ', attribute, sync);
    }
    return;
  }
  for (unsigned x = fromX; x <= toX; ++x) StoreCell(con, CellAddress(m, x, y), ' ', attribute, sync);
}

bool DisplaySnows(pc::Machine& m) {
  if (pc::VideoMode(m) == 7) return false;
  pc::Regs r{};
  r.ah = 0x12;  // INT 10h AH=12h BL=10h: EGA information
  r.bl = 0x10;
  r.bh = 0xFF;
  pc::Int10(m, r);
  return r.bh == 0xFF;
}

}  // namespace kit
