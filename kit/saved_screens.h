// Numbered copies of the whole text screen with the hardware cursor's position and shape, put
// back at once or a rectangle at a time. The slots are the programs' only allocated memory;
// every operation fails silently.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kit/console.h"
#include "kit/video_detect.h"

namespace kit {

inline constexpr uint8_t kSlotCount = 10;

struct SavedScreen {
  uint8_t column, row;               // cursor, 1-based
  uint8_t top, bottom;               // cursor scan lines, 0-15
  uint8_t rowCount;                  // SlotRows at the time of the save
  std::unique_ptr<uint8_t[]> cells;  // rowCount x 80 cells, character then attribute
};

struct ScreenSlots {
  uint8_t slotRows;  // SlotRows: the rows every save covers, the console window's height
  std::array<std::unique_ptr<SavedScreen>, kSlotCount> slots;  // slot n at [n - 1]; null: empty
};

// Start-up, after DetectVideo: all slots empty, slotRows from the console's window.
void InitScreenSlots(const Console& con, ScreenSlots& slots);

// The saved screen in slot 1-10, or null when the slot is empty or the number no slot's.
const SavedScreen* SlotScreen(const ScreenSlots& slots, uint8_t slot);

// Copies the visible screen and the cursor into slot 1-10; a slot of the right size is reused.
// Without memory the slot stays empty.
void SaveToSlot(Console& con, const VideoState& video, ScreenSlots& slots, uint8_t slot);
// Puts the whole slot back with its cursor position and shape; an empty slot does nothing.
void RestoreFromSlot(Console& con, const VideoState& video, const ScreenSlots& slots,
                     uint8_t slot);
// Copies the saved cells from column x1 to x2 of each saved row y1 to y2 onto the visible
// screen with the rectangle's top left cell at column, row. Nothing happens for an empty slot
// or y1 > y2; nothing is clipped to the rectangle (a copy past column 80 runs on into the next
// row), but nothing is read outside the slot or written outside the screen buffer either.
void CopySlotRect(Console& con, const VideoState& video, const ScreenSlots& slots, uint8_t slot,
                  uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t column, uint8_t row);

}  // namespace kit
