/*
 * Slides a saved screen slot onto the visible screen as a series of growing rectangle copies from
 * the slot, one more row or column per step, paced by WaitMs. Each step redraws the whole
 * uncovered part, so the picture seems to move in from one edge. SlideInScreen then puts back the
 * slot's saved cursor position and shape, while SlideInWindow leaves the cursor alone.
 */
#include "kit/slide_in.h"

#include "kit/hardware_cursor.h"

namespace kit {
namespace {

constexpr unsigned kRowStepMs = 50;
constexpr unsigned kColumnStepMs = 20;

// One step's copy; every value the steps compute lies in 1..80 for the calls the programs make.
void Copy(Console& con, const VideoState& video, const ScreenSlots& slots, uint8_t slot, int x1,
          int y1, int x2, int y2, int column, int row) {
  CopySlotRect(con, video, slots, slot, static_cast<uint8_t>(x1), static_cast<uint8_t>(y1),
               static_cast<uint8_t>(x2), static_cast<uint8_t>(y2), static_cast<uint8_t>(column),
               static_cast<uint8_t>(row));
}

}  // namespace

void SlideInScreen(Console& con, const VideoState& video, const ScreenSlots& slots, uint8_t slot,
                   uint8_t way) {
  const SavedScreen* saved = SlotScreen(slots, slot);
  if (!saved) return;
  const int rows = slots.slotRows;
  switch (way) {
    case 0:  // saved rows 1..k onto the bottom k rows
      for (int k = 1; k <= rows; ++k) {
        // With 25 rows, k = 1 puts saved row 1 on screen row 25, and k = 25 copies rows 1..25 onto
        // row 1.
        Copy(con, video, slots, slot, 1, 1, 80, k, 1, rows - k + 1);
        WaitMs(con, kRowStepMs);
      }
      break;
    case 1:  // the bottom k saved rows onto rows 1..k
      for (int k = 1; k <= rows; ++k) {
        Copy(con, video, slots, slot, 1, rows - k + 1, 80, rows, 1, 1);
        WaitMs(con, kRowStepMs);
      }
      break;
    case 2:  // saved columns 1..k onto the right k columns
      // k = 1 copies saved column 1 into column 81 - 1 = 80, and k = 80 fills the screen; these
      // column ways take 80 steps with no wait.
      for (int k = 1; k <= 80; ++k) Copy(con, video, slots, slot, 1, 1, k, rows, 81 - k, 1);
      break;
    case 3:  // the right k saved columns onto columns 1..k
      for (int k = 1; k <= 80; ++k) Copy(con, video, slots, slot, 81 - k, 1, 80, rows, 1, 1);
      break;
    default:
      break;
  }
  PlaceCursor(con, saved->column, saved->row);
  ShapeCursor(con, video, saved->top, saved->bottom);
}

void SlideInWindow(Console& con, const VideoState& video, const ScreenSlots& slots, uint8_t slot,
                   uint8_t way, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  // An empty slot draws nothing. Width and height are ints, so an x2 below x1 (or a y2 below y1)
  // gives a count of zero or less, and that way's loop never runs.
  if (!SlotScreen(slots, slot)) return;
  const int height = y2 - y1 + 1;
  const int width = x2 - x1 + 1;
  switch (way) {
    case 0:
      for (int k = 1; k <= height; ++k) {
        // For y1 = 5 and y2 = 9, k = 1 puts saved row 5 on row 9, and k = 5 copies rows 5..9 back
        // onto rows 5..9.
        Copy(con, video, slots, slot, x1, y1, x2, y1 + k - 1, x1, y2 - k + 1);
        WaitMs(con, kRowStepMs);
      }
      break;
    case 1:
      for (int k = 1; k <= height; ++k) {
        Copy(con, video, slots, slot, x1, y2 - k + 1, x2, y2, x1, y1);
        WaitMs(con, kRowStepMs);
      }
      break;
    case 2:
      for (int k = 1; k <= width; ++k) {
        WaitMs(con, kColumnStepMs);
        Copy(con, video, slots, slot, x1, y1, x1 + k - 1, y2, x2 - k + 1, y1);
      }
      break;
    case 3:
      for (int k = 1; k <= width; ++k) {
        WaitMs(con, kColumnStepMs);
        Copy(con, video, slots, slot, x2 - k + 1, y1, x2, y2, x1, y1);
      }
      break;
    default:
      break;
  }
}

}  // namespace kit
