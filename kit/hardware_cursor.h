// The hardware cursor through the video BIOS: its position and shape, and the three shapes the
// programs use.
#pragma once

#include <cstdint>

#include "kit/console.h"
#include "kit/video_detect.h"

namespace kit {

// The active page's cursor: 1-based column and row, top and bottom scan line (low four bits
// only, so a cursor switched off with CH = 20h reads as 0, 0).
void ReadCursorState(Console& con, uint8_t& column, uint8_t& row, uint8_t& top, uint8_t& bottom);
// Moves the active page's cursor to 1-based column, row.
void PlaceCursor(Console& con, uint8_t column, uint8_t row);
// Sets the scan lines; with video.zeroShapeHidesCursor (packapp) 0, 0 switches the cursor off.
void ShapeCursor(Console& con, const VideoState& video, uint8_t top, uint8_t bottom);

// The presets, with scan lines for a monochrome (B000h) or a colour display.
void CursorHalfBlock(Console& con, const VideoState& video);
void CursorUnderline(Console& con, const VideoState& video);
void CursorHidden(Console& con, const VideoState& video);  // top below bottom shows nothing

}  // namespace kit
