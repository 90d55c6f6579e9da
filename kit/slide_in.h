// A saved screen moving onto the visible screen from one edge, one row or column per step,
// paced by the console's millisecond wait.
#pragma once

#include <cstdint>

#include "kit/console.h"
#include "kit/saved_screens.h"
#include "kit/video_detect.h"

namespace kit {

// The whole slot slides in: way 0 from the bottom edge, 1 from the top (50 ms after each of
// slotRows steps), 2 from the right, 3 from the left (80 steps, no pause); any other way draws
// nothing. Then the saved cursor position and shape come back. An empty slot does nothing.
void SlideInScreen(Console& con, const VideoState& video, const ScreenSlots& slots, uint8_t slot,
                   uint8_t way);

// The saved rectangle x1, y1 - x2, y2 slides into the same rectangle of the screen: way 0
// upwards from its bottom edge, 1 downwards from its top (50 ms after each row step), 2 from
// its right edge, 3 from its left (20 ms before each column step). The cursor stays as it is.
void SlideInWindow(Console& con, const VideoState& video, const ScreenSlots& slots, uint8_t slot,
                   uint8_t way, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);

}  // namespace kit
