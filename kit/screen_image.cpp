/*
 * Expands a byte-coded picture into an 80x25 cell buffer. Bytes 0-15 set the foreground and 16-23
 * the background. Byte 24 jumps to the start of the next row, counted from the previous row start.
 * Bytes 25 and 26 are runs with a count operand, byte 27 toggles blink, and bytes 32 and up are
 * characters. Stores past the last cell are dropped while the position keeps advancing.
 */
#include "kit/screen_image.h"

#include <algorithm>

namespace kit {
namespace {

// Image codes below 32; every other byte is a character.
enum : uint8_t {
  kNextRow = 24,
  kBlankRun = 25,
  kCharRun = 26,
  kBlink = 27,
};

void Fill(uint8_t* destination, size_t& position, size_t count, uint8_t ch, uint8_t attribute) {
  const size_t end = std::min(position + count, kImageCells);
  for (size_t i = position; i < end; ++i) {
    destination[i * 2] = ch;
    destination[i * 2 + 1] = attribute;
  }
  position += count;
}

}  // namespace

void DrawScreenImage(const uint8_t* image, uint8_t* destination, uint16_t length) {
  uint8_t attribute = 0;
  size_t position = 0, rowStart = 0;
  size_t i = 0;
  while (i < length) {
    const uint8_t b = image[i++];
    if (b < 16) {
      attribute = static_cast<uint8_t>((attribute & 0xF0) | b);
    } else if (b < 24) {
      // This keeps the blink bit and the foreground. For example, byte 20 sets background 4,
      // turning attribute 0x0F into 0x4F.
      attribute = static_cast<uint8_t>((attribute & 0x8F) | ((b - 16) << 4));
    } else if (b == kNextRow) {
      rowStart += 80;
      position = rowStart;
    } else if (b == kBlankRun) {
      if (i + 1 > length) return;  // operand missing: the image ends here
      // Operand n covers n + 1 cells, so an operand of 0 still writes one blank.
      Fill(destination, position, size_t{image[i]} + 1, ' ', attribute);
      i += 1;
    } else if (b == kCharRun) {
      if (i + 2 > length) return;
      Fill(destination, position, size_t{image[i]} + 1, image[i + 1], attribute);
      i += 2;
    } else if (b == kBlink) {
      attribute ^= 0x80;
    } else if (b < 32) {
      // 28..31: no effect
    } else {
      Fill(destination, position, 1, b, attribute);
    }
  }
}

}  // namespace kit
