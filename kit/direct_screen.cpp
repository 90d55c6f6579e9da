#include "kit/direct_screen.h"

#include "pc/display_status.h"

namespace kit {

uint8_t ComposeAttribute(uint8_t foreground, uint8_t background) {
  return static_cast<uint8_t>((background << 4) | foreground);
}

CountedString<80> RepeatChar(uint8_t count, uint8_t ch) {
  if (count > 80) count = 1;
  CountedString<80> text;
  for (uint8_t i = 0; i < count; ++i) text.Append(ch);
  return text;
}

void PutText(pc::Machine& m, const VideoState& video, uint8_t column, uint8_t row,
             uint8_t attribute, std::string_view text) {
  uint8_t* buffer = pc::SegmentBytes(m, video.screenSegment);
  int offset = (row - 1) * 160 + (column - 1) * 2;
  for (char c : text) {
    // The programs never pass a position off the screen; should one come anyway, its cells
    // stay inside the segment's 32 KiB window instead of landing in other memory.
    uint8_t* cell = buffer + (offset & 0x7FFE);
    const uint8_t ch = static_cast<uint8_t>(c);
    if (video.snowWait) {
      pc::SnowSafeStore(m, cell, ch, attribute);
    } else {
      cell[0] = ch;
      cell[1] = attribute;
    }
    offset += 2;
  }
}

}  // namespace kit
