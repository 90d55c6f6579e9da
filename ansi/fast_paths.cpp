#include "ansi/fast_paths.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ansi/cell_output.h"
#include "ansi/rendition.h"
#include "kit/screen_writer.h"

namespace ansi {
namespace {

// Cells -------------------------------------------------------------------------------------------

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
// is read once and set once; cells, wraps and scrolls are exactly PutGlyph's.
inline void PutGlyphs(kit::Console& con, const uint8_t* glyphs, size_t count) {
  if (con.snow) {
    for (size_t i = 0; i < count; ++i) PutGlyph(con, glyphs[i]);
    return;
  }
  pc::Machine& m = *con.pc;
  const kit::Window w = kit::WindowOf(con);
  const uint8_t left = w.left, top = w.top, right = w.right, bottom = w.bottom;
  const uint8_t attribute = con.attribute;
  const uint64_t attributes = 0x0100010001000100ull * attribute;
  uint8_t x = 0, y = 0;
  pc::BiosGetCursor(m, x, y);
  size_t i = 0;
  while (i < count) {
    const kit::CellPlace place = kit::CellPlaceOf(m, x, y);
    uint8_t* cell = place.cell;
    if (x >= left && x < right && y >= top && y <= bottom && (right - x) * 2u <= place.room) {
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
// no wrap: the cursor in the window and the run short of its right edge, no snow. The 16 cells
// from the cursor are read, the run's cells put in, and all written back, so no branch depends
// on the run's length; the cells past the run get their own bytes again. Returns false, having
// changed nothing, wherever that does not hold.
[[gnu::always_inline]] inline bool PutShortRun(kit::Console& con, __m128i sixteen, unsigned count) {
  // 32 set bytes, then 32 clear: the 32 bytes from 32 - 2n on keep the first n cells.
  alignas(64) static constexpr uint8_t kCellMask[64] = {
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  pc::Machine& m = *con.pc;
  const kit::Window w = kit::WindowOf(con);
  uint8_t x = 0, y = 0;
  pc::BiosGetCursor(m, x, y);
  const kit::CellPlace place = kit::CellPlaceOf(m, x, y);
  if (con.snow || x < w.left || x + count > w.right || y < w.top || y > w.bottom || place.room < 32)
    return false;
  uint8_t* cell = place.cell;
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

// Parameter text ----------------------------------------------------------------------------------

// A digit or semicolon onto the parameter text, with the open field's number and value held
// apart: a semicolon closes the field and opens the next at 0; a digit adds to the field, held at
// kFieldTooBig. Both are worked out and one is kept by masks, since which comes next is anybody's
// guess. The field's value is in `fields` only once the caller stores `value` back.
[[gnu::always_inline]] inline void CollectParam(uint32_t* fields, unsigned& field, uint32_t& value, uint8_t c) {
  const uint32_t semicolon = c == ';';
  const uint32_t keep = 0u - semicolon;  // all ones after a semicolon
  const uint64_t next = uint64_t{value} * 10 + (c - '0');
  const uint32_t more = next > kFieldTooBig ? kFieldTooBig : static_cast<uint32_t>(next);
  fields[field] = (value & keep) | (more & ~keep);
  field += semicolon;
  value = more & ~keep;
}

// How many fields NextParam can take once `last` was collected: a semicolon at the very end
// opens none.
inline uint16_t FieldCount(unsigned field, uint8_t last) {
  return static_cast<uint16_t>(last == ';' ? field : field + 1);
}

constexpr std::array<bool, 256> MakeParamChars() {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = IsParamChar(static_cast<uint8_t>(c));
  return table;
}
constexpr std::array<bool, 256> kParamChar = MakeParamChars();

// The parameter characters from `i` on, up to the 255 the text holds, with the open field kept
// in a register. Returns where the first other character is.
[[gnu::always_inline]] inline size_t CollectRun(Interpreter& s, const uint8_t* chars, size_t i, size_t count) {
  unsigned field = s.fieldIndex;
  uint32_t value = s.fields[field];
  const size_t start = i;
  const size_t limit = std::min(count, i + (255u - s.paramLength));
  while (i < limit && kParamChar[chars[i]]) CollectParam(s.fields.data(), field, value, chars[i++]);
  if (i == start) return i;
  s.fields[field] = value;
  s.fieldIndex = static_cast<uint8_t>(field);
  s.paramLength = static_cast<uint8_t>(s.paramLength + (i - start));
  s.fieldCount = FieldCount(field, chars[i - 1]);
  s.prevChar = chars[i - 1];
  return i;
}

// Where a run of bytes from 20h up that goes on at `from` ends: eight bytes at a test, so that
// the usual short run takes one. (x - 2020..20h) AND NOT x has bit 7 set in the first byte
// below 20h; bytes above a hit may be flagged wrongly, but the lowest flag is exact.
inline size_t RunOfGlyphsEnds(const uint8_t* chars, size_t from, size_t count) {
  static_assert(kFirstGlyph == 0x20);
  while (from + 8 <= count) {
    uint64_t eight;
    std::memcpy(&eight, chars + from, 8);
    const uint64_t below = (eight - 0x2020202020202020ull) & ~eight & 0x8080808080808080ull;
    if (below != 0) return from + static_cast<size_t>(std::countr_zero(below) / 8);
    from += 8;
  }
  while (from < count && chars[from] >= kFirstGlyph) ++from;
  return from;
}

// A field of at most four digits that ends just before `end`, as a number: the word that ends
// with it holds its digits in the top bytes, the rest are masked off and read as leading zeros,
// and the digits are combined in pairs.
inline unsigned ShortField(const uint8_t* end, unsigned length) {
  uint32_t four;
  std::memcpy(&four, end - 4, 4);
  const uint32_t keep = static_cast<uint32_t>(0xFFFFFFFF00000000ull >> (8 * length));
  const uint32_t digits = (four & keep) - (0x30303030u & keep);
  const uint32_t pairs = (digits * 10 + (digits >> 8)) & 0x00FF00FF;  // the two pairs, high one first
  return (pairs * (100u << 16 | 1u)) >> 16;  // the high pair times 100 plus the low one
}

// Tokens ------------------------------------------------------------------------------------------

#if defined(__SSE2__)
// The sequence whose ESC [ ends just before `from`, carried out in one go when its parameter
// text and final are all in this call's characters, the text is under 16 characters, every
// field read has at most four digits, and the final is SGR's or CUF's: what the collector and the
// handler would do, read straight from the characters. Returns where the next character is, or 0
// when the sequence is left to the collector. Short fields are never cut or capped, and the text
// never reaches the 255 the collector holds, so none of its limits come into play.
[[gnu::always_inline]] inline size_t QuickSequence(kit::Console& con, const uint8_t* chars, size_t from,
                                                   size_t count) {
  // Sixteen characters are classified at once: those from `from` on, or near the end the last
  // sixteen, with the ones before `from` shifted out. Fields are read as the four bytes that end
  // them, which the ESC [ and one more byte before `from` keep inside the characters.
  if (count < 16 || from < 4) return 0;
  const size_t available = count - from;
  const size_t shift = 16 - std::min<size_t>(available, 16);
  const uint8_t* const text = chars + from;
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text - shift));
  const __m128i offset = _mm_sub_epi8(v, _mm_set1_epi8('0'));
  const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
  const __m128i semicolon = _mm_cmpeq_epi8(v, _mm_set1_epi8(';'));
  const unsigned semicolons = static_cast<unsigned>(_mm_movemask_epi8(semicolon)) >> shift;
  const unsigned params = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(digit, semicolon))) >> shift;
  const unsigned length = static_cast<unsigned>(std::countr_zero(~params));  // 16 when all are
  if (length >= available || length >= 16) return 0;
  const uint8_t final = text[length];
  if (final != kColourFinal && final != kForwardFinal) return 0;
  const unsigned inText = (1u << length) - 1;
  // Where each field NextParam would take ends; a semicolon at the very end opens none.
  unsigned ends = (semicolons & inText) | (1u << length);
  if (length == 0 || text[length - 1] == ';') ends &= inText;
  if (final == kColourFinal) {
    if (ends == 0) {
      kit::ResetAttribute(con);
    } else {
      uint8_t a = con.attribute;
      unsigned start = 0;
      do {
        const unsigned end = static_cast<unsigned>(std::countr_zero(ends));
        if (end - start > 4) return 0;  // nothing is changed before the attribute is stored
        ends &= ends - 1;
        a = Render(a, ShortField(text + end, end - start) & 0xFF);
        start = end + 1;
      } while (ends != 0);
      con.attribute = a;
    }
  } else {
    // Only the first field is read; the others may be anything.
    const unsigned end = static_cast<unsigned>(std::countr_zero(ends | (1u << length)));
    if (end > 4) return 0;
    const int n = ends == 0 ? 0 : static_cast<int>(ShortField(text + end, end));
    MoveForward(con, (n < 1 ? 1 : n) & 0xFF);
  }
  return from + length + 1;
}

// Outside any sequence and not after an ESC, the tokens art is mostly made of, while 16
// characters are left: a run of glyphs that needs no wrap, then an m or C sequence or a CR LF,
// and so on. Whether a run or a sequence follows a sequence is anybody's guess, so the run is
// always stored, empty or not: an empty one writes the cells back as they were. Every token
// ends in the character that becomes the previous one. Returns where the first character left
// to the general loop is.
[[gnu::always_inline]] inline size_t GroundRun(kit::Console& con, const uint8_t* chars, size_t i, size_t count) {
  while (count - i >= 16) {
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(sixteen, _mm_set1_epi8(kFirstGlyph - 1)), sixteen);
    const unsigned below = static_cast<unsigned>(_mm_movemask_epi8(control));
    const unsigned n = static_cast<unsigned>(std::countr_zero(below | 0x10000u));  // 16: the run goes on
    if (!PutShortRun(con, sixteen, n)) return i;
    i += n;
    if (n == 16 || count - i < 16) continue;
    if (chars[i] == kEsc && chars[i + 1] == '[') {  // ESC [, read straight
      const size_t next = QuickSequence(con, chars, i + 2, count);
      if (next == 0) return i;
      i = next;
    } else if (chars[i] == '\r' && chars[i + 1] == '\n') {
      CarriageReturn(con);
      LineFeed(con);
      i += 2;
    } else {
      return i;
    }
  }
  return i;
}
#endif

}  // namespace

void Collect(Interpreter& s, uint8_t c) {
  if (s.paramLength == 255) {
    s.inSequence = false;
    return;
  }
  unsigned field = s.fieldIndex;
  uint32_t value = s.fields[field];
  CollectParam(s.fields.data(), field, value, c);
  s.fields[field] = value;
  s.fieldIndex = static_cast<uint8_t>(field);
  s.fieldCount = FieldCount(field, c);
  ++s.paramLength;
}

size_t InterpretByShortPaths(kit::Console& con, Interpreter& s, const uint8_t* chars, size_t i, size_t count) {
  while (i < count) {
    // In a sequence: its parameter characters; the one after them (a final, one that breaks the
    // sequence off, or the 256th, which abandons it) is the tables'.
    if (s.inSequence) return CollectRun(s, chars, i, count);
    if (s.prevChar == kEsc) return i;
#if defined(__SSE2__)
    if (const size_t from = i; (i = GroundRun(con, chars, i, count)) != from) {
      s.prevChar = chars[i - 1];
      if (i == count) break;
    }
#endif
    if (chars[i] >= kFirstGlyph) {
      // A glyph, and so is every such byte after it.
      const size_t end = RunOfGlyphsEnds(chars, i + 1, count);
      PutGlyphs(con, chars + i, end - i);
      s.prevChar = chars[end - 1];
      i = end;
      continue;
    }
    // Of the controls, only ESC [ is read straight: the two steps at once.
    if (chars[i] != kEsc || i + 1 == count || chars[i + 1] != '[') return i;
    i += 2;
    OpenSequence(s);
    s.inSequence = true;
    s.prevChar = '[';
#if defined(__SSE2__)
    // When the sequence's characters are all here, the commonest sequences go in one go.
    if (const size_t next = QuickSequence(con, chars, i, count); next != 0) {
      s.inSequence = false;
      s.prevChar = chars[next - 1];
      i = next;
    }
#endif
  }
  return i;
}

}  // namespace ansi
