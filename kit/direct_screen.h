// Strings stored straight into the text screen buffer at a column and row in one colour,
// bypassing the console: the cursor, the window and the current attribute stay as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/counted_string.h"
#include "kit/video_detect.h"
#include "pc/machine.h"

namespace kit {

// The attribute byte of a colour pair: background in the high nibble, foreground in the low
// one, cut to 8 bits. A background of 8-15 sets blink; a foreground above 15 spills over.
uint8_t ComposeAttribute(uint8_t foreground, uint8_t background);

// count copies of ch; 0 gives the empty string and a count above 80 a single ch.
CountedString<80> RepeatChar(uint8_t count, uint8_t ch);

// Stores the characters of text in consecutive cells from 1-based column, row on, all in
// attribute. Past column 80 the text goes on at column 1 of the next row; nothing clips it.
// With snowWait each cell is one snow-safe store.
void PutText(pc::Machine& m, const VideoState& video, uint8_t column, uint8_t row,
             uint8_t attribute, std::string_view text);
template <size_t N>
void PutText(pc::Machine& m, const VideoState& video, uint8_t column, uint8_t row,
             uint8_t attribute, const CountedString<N>& text) {
  PutText(m, video, column, row, attribute, text.View());
}

}  // namespace kit
